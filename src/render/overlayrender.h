// The interface pass of a frame: text-scene choices, the panel rooms, text
// lines, the text-entry field, the action line, speech, the info text, the
// built-in menu, the mouse cursor and the developer overlays, over the world.
#pragma once

#include "gamedata/basetypes.h"
#include "platform/canvas.h"

namespace qv {

// Set while the system cursor's position is saved in mv.savedcursorpos (during
// cutscenes, text entry, a hidden and disabled pointer or a sliding view), to be
// put back once none of these holds.
bool& cursorlocked();

// Once per drawn frame, onto the render target bound on canvas (which is the
// drawing canvas while it runs). Draws nothing unless the game is in "ingame".
void renderoverlay(Canvas& canvas);

}  // namespace qv
