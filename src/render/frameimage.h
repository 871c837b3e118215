// The image-table slots of frame images, cached in the frames, and a cached
// lookup for the images drawn by name every frame (backgrounds, items).
#pragma once

#include <string_view>

#include "gamedata/records.h"

namespace qv {

// Image `which` (1 or 2) of a frame of an object type (objects, particles): the
// cached slot when it is 0 or above, else the slot registered under
// category_name (findimagecached), cached even when -1 so that it is tried
// again next time.
int objframeimage(Rframe& frame, int which, std::string_view category);

// The same for a character type's frame drawn for room character `charslot`
// (category "cha" + slot). Several room characters share one type, so a cached
// slot registered under another character's key is looked up again.
int charframeimage(Rframe& frame, int which, int charslot);

// "cha" + slot: the image category of a room character.
std::string charcategory(int charslot);

// findimage(category, name) without loading, remembering found slots by key. A
// remembered slot counts only while the table still holds the key there (so the
// first slot found for a key keeps winning); a failed lookup is tried again.
int findimagecached(std::string_view category, std::string_view name);

}  // namespace qv
