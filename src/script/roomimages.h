// The images a shown room needs: extracted from the graphics archive into the
// work folder when missing there, then registered in the image table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Each image of names that is not registered under the category: its file is
// extracted when the work folder lacks it (all in one pass), then it is registered.
void registerimages(const std::vector<std::string>& names, std::string_view category);

// The room's main image (and its parallax image when asked for) and the frame
// images of the object type of every placed object, under the category ("roo"
// for the current room, "sub" for a sub room).
void registerroomimages(int room, std::string_view category, bool parallax);

// The room the cutscene shows first, when one of its statements before its first
// wait is a loadroom with a plain room name: the images of that room start
// decoding from the graphics archive in memory (nothing is written), for the
// room's registration to take. A guess: a room never shown only costs the work.
void predecodefirstroom(int cutscene);

}  // namespace qv
