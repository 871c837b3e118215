// Frame-image caches and the remembered lookups by key.
#include "render/frameimage.h"

#include <charconv>
#include <string>
#include <unordered_map>

#include "gamedata/imageregistry.h"
#include "gamedata/mainvars.h"

namespace qv {

namespace {

// Any value of which other than 1 picks image2, so 0 or 3 behave like 2.
const std::string& imagename(const Rframe& frame, int which) {
  return which == 1 ? frame.image1 : frame.image2;
}

// This returns a reference into the frame, so callers write the slot they look up straight back
// into the frame's cache field.
int& cachedslot(Rframe& frame, int which) {
  return which == 1 ? frame.image1num : frame.image2num;
}

// A negative slot is turned away before the table is asked about it.
bool isslot(int slot) { return slot >= 0 && mv.imagetable.valid(slot); }

// "cha" + slot, written into buf.
std::string_view charcategoryview(char (&buf)[16], int charslot) {
  // The 16-byte buffer holds "cha" and the decimal slot, for example slot 7 gives "cha7" with
  // length 4. The view points into the caller's buffer and lasts only as long as that buffer.
  buf[0] = 'c';
  buf[1] = 'h';
  buf[2] = 'a';
  const auto [end, ec] = std::to_chars(buf + 3, buf + sizeof buf, charslot);
  return {buf, static_cast<std::size_t>(end - buf)};
}

// key == category + "_" + image, without building the key.
bool iskey(std::string_view key, std::string_view category, std::string_view image) {
  // The length test comes first, so the prefix and suffix cannot overlap. For category "cha7" and
  // image "door", the key "cha7_door" needs 4 + 1 + 4 = 9 characters.
  return key.size() == category.size() + 1 + image.size() && key.starts_with(category) &&
         key[category.size()] == '_' && key.ends_with(image);
}

}  // namespace

std::string charcategory(int charslot) {
  char buf[16];
  return std::string(charcategoryview(buf, charslot));
}

int objframeimage(Rframe& frame, int which, std::string_view category) {
  int& cached = cachedslot(frame, which);
  // A cached -1 or a slot that is no longer valid is looked up again on every call.
  if (cached < 0 || !isslot(cached)) cached = findimagecached(category, imagename(frame, which));
  return cached;
}

int charframeimage(Rframe& frame, int which, int charslot) {
  int& cached = cachedslot(frame, which);
  const std::string& name = imagename(frame, which);
  char buf[16];
  const std::string_view category = charcategoryview(buf, charslot);
  // Several room characters share one frame. The cached slot is kept only when its table name is
  // exactly this character's key, so a slot cached as "cha3_walk" is looked up again for character
  // 5.
  if (isslot(cached) && iskey(mv.imagetable[cached].name, category, name)) return cached;
  cached = findimagecached(category, name);
  return cached;
}

int findimagecached(std::string_view category, std::string_view name) {
  if (name.empty()) return -1;
  // The map and the key buffer are static, shared by every call and kept between calls. The key
  // string is reused so it is not rebuilt each time.
  static std::unordered_map<std::string, int> found;
  static std::string key;
  key.assign(category);
  key += '_';
  key += name;
  const auto it = found.find(key);
  // A remembered slot is trusted only while that slot is still valid and its name still equals the
  // key; otherwise findimage runs again.
  if (it != found.end() && isslot(it->second) && mv.imagetable[it->second].name == key)
    return it->second;
  const int slot = findimage(category, name, false);
  // Only hits are stored, so a miss is tried again next time and a stale entry is overwritten by
  // the new slot.
  if (slot >= 0) found[key] = slot;
  return slot;
}

}  // namespace qv
