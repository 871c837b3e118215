// Frame-image caches and the remembered lookups by key.
#include "render/frameimage.h"

#include <charconv>
#include <string>
#include <unordered_map>

#include "gamedata/imageregistry.h"
#include "gamedata/mainvars.h"

namespace qv {

namespace {

const std::string& imagename(const Rframe& frame, int which) {
  return which == 1 ? frame.image1 : frame.image2;
}

int& cachedslot(Rframe& frame, int which) {
  return which == 1 ? frame.image1num : frame.image2num;
}

bool isslot(int slot) { return slot >= 0 && mv.imagetable.valid(slot); }

// key == "cha" + slot + "_" + image, without building the key.
bool ischarkey(std::string_view key, int charslot, std::string_view image) {
  char digits[16];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, charslot);
  const std::string_view number(digits, static_cast<std::size_t>(end - digits));
  if (key.size() != 3 + number.size() + 1 + image.size()) return false;
  return key.substr(0, 3) == "cha" && key.substr(3, number.size()) == number &&
         key[3 + number.size()] == '_' && key.substr(4 + number.size()) == image;
}

}  // namespace

std::string charcategory(int charslot) { return "cha" + std::to_string(charslot); }

int objframeimage(Rframe& frame, int which, std::string_view category) {
  int& cached = cachedslot(frame, which);
  if (cached < 0 || !isslot(cached)) cached = findimage(category, imagename(frame, which), false);
  return cached;
}

int charframeimage(Rframe& frame, int which, int charslot) {
  int& cached = cachedslot(frame, which);
  const std::string& name = imagename(frame, which);
  if (isslot(cached) && ischarkey(mv.imagetable[cached].name, charslot, name)) return cached;
  cached = findimage(charcategory(charslot), name, false);
  return cached;
}

int findimagecached(std::string_view category, std::string_view name) {
  if (name.empty()) return -1;
  static std::unordered_map<std::string, int> found;
  static std::string key;
  key.assign(category);
  key += '_';
  key += name;
  const auto it = found.find(key);
  if (it != found.end() && isslot(it->second) && mv.imagetable[it->second].name == key)
    return it->second;
  const int slot = findimage(category, name, false);
  if (slot >= 0) found[key] = slot;
  return slot;
}

}  // namespace qv
