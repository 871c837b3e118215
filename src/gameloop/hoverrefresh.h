// The pointer's hover state.
// Not built yet: each step below is still empty and does nothing.
#pragma once

namespace qv {

// Runs the pointer-move handler once for the pointer's present position, so the thing under it gets
// its mouse event again.
void hoverrefresh();

}  // namespace qv
