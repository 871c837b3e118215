// The image table: image files registered under their keys (category + "_" +
// name) into the image list, the lookup by key that registers on demand from
// the work folder, and the sizes of listed images.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/decodeahead.h"

namespace qv {

// The first slot 1..15100 whose id is -1, else -1.
int freeimgslot();

// Loads file into the image list under key and registers it in a free slot;
// returns the slot, or -1 when the file cannot be loaded (a message says why,
// the slot stays free) or the table is full (a message; nothing is loaded).
int addimage(std::string_view key, const std::string& file);

// Frees table slot `slot`: its image leaves the image list, its name and id are
// cleared. Nothing for a slot outside the table.
void releaseimageslot(int slot);

// Width and height of image-list entry id; 0 when there is none.
int imagewidth(int id);
int imageheight(int id);

// category + "_" + name.
std::string imagekey(std::string_view category, std::string_view name);

// The first slot registered under the key; with load set, an unregistered image
// whose catalogue file is in the work folder is registered now. Nothing is
// extracted here. -1 for an empty name, a name the graphics catalogue lacks, a
// catalogue file name that is not one plain name, or a file not there.
int findimage(std::string_view category, std::string_view name, bool load);

// Starts decoding the work-folder files of the names not yet registered under
// category, for the findimage calls that follow while the batch lives.
DecodeAhead decodeimagesahead(std::string_view category, const std::vector<std::string>& names);

}  // namespace qv
