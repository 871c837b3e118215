// The vertices of a lightning bolt: each segment end placed near its share of
// the line from start to end, jittered by the slot's spread.
#pragma once

#include "gamedata/records.h"

namespace qv {

// The slot's segment count lies within its 20 vertices.
bool boltsegmentsvalid(const Rlightning& bolt);
// New current vertices 1..segments: vertex i at t = i / (segments + 1) of the
// way, t moved by up to half a step, then up to spread / 2 pixels per axis.
// Nothing for a segment count outside 1..20.
void placeboltvertices(Rlightning& bolt);

}  // namespace qv
