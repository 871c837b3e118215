// The animation of the mouse cursor images.
#pragma once

namespace qv {

// Outside cutscenes, the cursor of the current verb slot and then cursor slot
// 10 (the one drawn over targets) advance one tick of their animation.
void animatemouse();

}  // namespace qv
