// Running the hover again where the pointer stands.
#pragma once

namespace qv {

// Runs the pointer-move handler once for the pointer's present position, so the thing under it gets
// its mouse event again.
void hoverrefresh();

// Once per tick: runs the hover refresh when the room shown or its scroll
// position changed since the last tick, so what lies under a still pointer
// (and the action line naming it) follows the view.
void hoverfollowsview();

}  // namespace qv
