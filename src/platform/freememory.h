// Handing the heap's free pages back to the system.
#pragma once

namespace qv {

// The pages of freed memory go back to the system instead of staying resident
// (after loading, whose buffers are then gone).
void returnfreememory();

}  // namespace qv
