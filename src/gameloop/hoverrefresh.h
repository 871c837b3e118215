// Running the hover again where the pointer stands.
#pragma once

namespace qv {

// Runs the pointer-move handler once for the pointer's present position, so the thing under it gets
// its mouse event again.
void hoverrefresh();

}  // namespace qv
