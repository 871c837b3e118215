// Loading a room character's animation images (and its sounds) when it comes
// into the shown room or a script asks for it ahead of time.
#pragma once

namespace qv {

// For room character i: every image of its type's 36 animations x 30 frames
// not yet registered under "cha" + i is extracted from data/gfx.dat (when its
// file is not in the work folder yet), its sounds are extracted, every image
// is registered, and the character is added to loadedchars with the state "0"
// and its type in loadedcharsources. Nothing for a slot outside 1..300.
void loadcharimages(int i);

// The position of the character's instance in loadedchars, else -1.
int loadedcharindex(int i);

}  // namespace qv
