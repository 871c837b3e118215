// The animation a wall mirror shows for a character.
#pragma once

namespace qv {

// anim 1..36 as the character plays it; chartype its character type; talk its
// speaktime. A mirror shows the back of a character facing the viewer and the
// front of one facing away, and swaps left and right for types with their own
// left animations. Numbers outside 1..36 show the back view (2).
int charanimslot(int anim, int chartype, int talk);

}  // namespace qv
