// Drawing a room character in the current room: its depth zoom, the frame of
// its animation about its anchor, mirrored or not, lit by the room; and the two
// reflections the fx shapes show (the floor reflection and the wall mirror).
#pragma once

#include "gamedata/records.h"

namespace qv {

// The zoom change per walk-map row of the current room's zoom factor.
double roomzoomstep();
// Depth of a room character in walk-map rows: (position.y - walkpixel.y) / cellsize.
double chardepth(const Rroomchar& rc);
// The zoom of the character at depth v in the current room: full size at or
// below the second depth line, shrinking by the step per row above it, and
// the size of the first line above that; times charzoom_ist percent, at least 0.05.
double depthzoom(const Rroomchar& rc, double v);
// Whether a wall mirror shows the character type facing that direction flipped.
bool mirrorflipped(int chartype, int direction);

// Each reads the character through mv.drawnchar (the slot's record when that is
// unset) and uses the slot for its image keys. Nothing is drawn for a slot,
// type, animation or frame outside its table, or without a current room.
void drawchar(int slot, bool mirrored);
// Upside down about the foot line, raised by screenheight div 60.
void drawcharreflection(int slot, bool mirrored);
// The character as seen in a wall mirror whose line is walk-map row mirrorline,
// shifted by (mirrorx, mirrory) or, with roomcentre, pulled toward the room's
// centre column. mirrored plays no part: the flip follows mirrorflipped.
void drawcharmirror(int slot, bool mirrored, int mirrorx, int mirrory, int mirrorline,
                    bool roomcentre);

}  // namespace qv
