// Per-tick walking and animation of room characters, items, particles and placed objects.
#pragma once

namespace qv {

// Each room character 1..127: linking, zoom, walking, cell scripts, animation choice, walk sound,
// talking, boredom, look turns and wait release.
void roomcharactersstep();
// Animation frames of characters, items, particles and placed objects advance and run their frame
// lines.
void animationsteps();

}  // namespace qv
