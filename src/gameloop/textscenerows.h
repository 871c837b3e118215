// The choice rows of a running text scene: after a chosen row's statements have
// run, the rows of the current level are built again from the scene's "level"
// and "row" blocks.
#pragma once

namespace qv {

// Phase 3 with the event queue run empty goes back to phase 1; phase 1 builds
// the rows and waits for a choice (phase 2). A level without rows falls back to
// level 1; a scene whose level 1 has no rows, or no block at all, ends.
void textscenechoices();

}  // namespace qv
