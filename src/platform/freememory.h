// Handing the heap's free pages back to the system.
#pragma once

namespace qv {

// Large blocks (image buffers, the GL driver's texture and frame storage) get
// pages of their own that go back to the system when freed, and a freed heap
// top is trimmed early, instead of the allocator's adaptive threshold letting
// them settle in the heap where the freed holes stay resident. Called once at
// start, before any thread exists.
void keepheapsmall();

// The pages of freed memory go back to the system instead of staying resident
// (after loading, whose buffers are then gone).
void returnfreememory();

}  // namespace qv
