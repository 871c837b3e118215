// The image table over the image list. Lookups scan the table in slot order so
// that the first slot of a key wins, whoever wrote the table; they read it
// without adding storage and skip the slots that never had any.
#include "gamedata/imageregistry.h"

#include <filesystem>
#include <utility>

#include "gamedata/archiveextract.h"
#include "gamedata/folders.h"
#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/messagetext.h"
#include "platform/imagelist.h"

namespace qv {

int freeimgslot() {
  const auto& table = std::as_const(mv.imagetable);
  for (long i = 1; i <= table.hi; ++i)
    if (table[i].id == -1) return static_cast<int>(i);
  return -1;
}

int addimage(std::string_view key, const std::string& file) {
  const int slot = freeimgslot();
  if (slot == -1) {
    // The original parked the image in scratch slot -1, losing the one there.
    logengine("Image table full: " + std::string(key) + " not registered");
    return -1;
  }
  Rimg& img = mv.imagetable[slot];
  img.name = key;
  std::string error;
  img.id = imagelist().addfromfile(file, key, true, error);
  if (img.id == -1) {
    img.name.clear();
    logengine("Image not loaded: " + fromdisk(error));
    return -1;
  }
  img.width = imagewidth(img.id);
  img.height = imageheight(img.id);
  return slot;
}

void releaseimageslot(int slot) {
  if (!mv.imagetable.valid(slot)) return;
  Rimg& img = mv.imagetable[slot];
  if (img.id != -1) imagelist().remove(img.id);
  img.id = -1;
  img.name.clear();
}

int imagewidth(int id) { return imagelist().width(id); }

int imageheight(int id) { return imagelist().height(id); }

std::string imagekey(std::string_view category, std::string_view name) {
  std::string key(category);
  key += '_';
  key += name;
  return key;
}

namespace {

// The work-folder file of an image name; empty for a name the catalogue lacks
// or whose file is not one plain name.
std::string workfile(std::string_view name) {
  const std::string file = mediafile(name);
  if (file == "-1" || !issafename(file)) return {};
  return safepath(mv.temppath, file);
}

}  // namespace

int findimage(std::string_view category, std::string_view name, bool load) {
  if (name.empty()) return -1;
  const std::string key = imagekey(category, name);
  // Slots never written hold no name.
  const auto& table = std::as_const(mv.imagetable);
  for (long i = table.nextstored(1); i <= table.hi; i = table.nextstored(i + 1))
    if (table[i].name == key) return static_cast<int>(i);
  if (!load) return -1;
  const std::string path = workfile(name);
  if (path.empty()) return -1;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return -1;
  const int slot = addimage(key, path);
  // Read whole from the archive but not a picture: as lost as a member that
  // could not be read (a full table is no fault of the picture's).
  if (slot == -1 && freeimgslot() != -1) keepundecodable("gfx.dat", mediafile(name));
  return slot;
}

DecodeAhead decodeimagesahead(std::string_view category, const std::vector<std::string>& names) {
  std::vector<std::string> files;
  for (const std::string& name : names)
    if (findimage(category, name, false) == -1)
      if (std::string path = workfile(name); !path.empty()) files.push_back(std::move(path));
  return DecodeAhead(std::move(files));
}

}  // namespace qv
