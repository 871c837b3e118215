// The image list: decoded images by id, with the removals the canvas collects.
#include "platform/imagelist.h"

#include <optional>
#include <utility>

#include "platform/decodeahead.h"

namespace qv {

// The image comes from takedecoded when that yields one, else from loadimage. The bytes these
// calls leave are kept in the entry, and the id is queued in waiting_, so packwaiting may later
// drop the pixels and unpack can decode them again.
int ImageList::addfromfile(const std::string& file, std::string_view name, bool mipmaps, std::string& error) {
  std::vector<std::uint8_t> bytes;
  auto ahead = takedecoded(file, error, &bytes);
  std::optional<Image> image = ahead ? std::move(*ahead) : loadimage(file, error, &bytes);
  if (!image) return -1;
  const int id = add(std::move(*image), name, mipmaps);
  entries_[static_cast<std::size_t>(id)]->encoded = std::move(bytes);
  waiting_.push_back(id);
  return id;
}

// Each call counts one more wait for every queued id. An id leaves the queue at once when its
// entry is gone or its bytes were emptied; otherwise it leaves when its count reaches frames. With
// frames = 3, the pixels go on the third call.
void ImageList::packwaiting(int frames) {
  std::erase_if(waiting_, [&](int id) {
    ImageListEntry* e = item(id);
    if (!e || e->encoded.empty()) return true;  // removed, or drawn
    if (++e->waited < frames) return false;
    // Swapping with an empty buffer releases the memory, which clearing alone would keep. The
    // width and height stay in the entry.
    PixelBytes().swap(e->image.pixels);
    return true;
  });
}

// A buffer of at least width * height * 4 bytes counts as present. Otherwise the pixels are
// decoded from encoded, and they are taken only when the decoded size matches the recorded one.
bool ImageList::unpack(ImageListEntry& e) {
  const std::size_t size = static_cast<std::size_t>(e.image.width) * e.image.height * 4;
  if (e.image.pixels.size() >= size) return !e.image.empty();
  if (e.encoded.empty()) return false;
  std::string error;
  std::optional<Image> image = decodeimage(e.encoded, error);
  if (!image || image->width != e.image.width || image->height != e.image.height) return false;
  e.image.pixels = std::move(image->pixels);
  return true;
}

// Ids are indexes into entries_, handed out in order; removed slots stay as null, so no id is ever
// given twice.
int ImageList::add(Image image, std::string_view name, bool mipmaps) {
  auto entry = std::make_unique<ImageListEntry>();
  entry->name = name;
  entry->image = std::move(image);
  entry->mipmaps = mipmaps;
  entries_.push_back(std::move(entry));
  ++live_;
  return static_cast<int>(entries_.size() - 1);
}

ImageListEntry* ImageList::item(int id) {
  if (id < 0 || static_cast<std::size_t>(id) >= entries_.size()) return nullptr;
  return entries_[static_cast<std::size_t>(id)].get();
}

const ImageListEntry* ImageList::item(int id) const { return const_cast<ImageList*>(this)->item(id); }

int ImageList::width(int id) const {
  const ImageListEntry* e = item(id);
  return e ? e->image.width : 0;
}

int ImageList::height(int id) const {
  const ImageListEntry* e = item(id);
  return e ? e->image.height : 0;
}

// The slot is reset rather than erased, so every later id keeps its index.
void ImageList::remove(int id) {
  if (!item(id)) return;
  entries_[static_cast<std::size_t>(id)].reset();
  removed_.push_back(id);
  --live_;
}

void ImageList::clear() {
  for (std::size_t i = 0; i < entries_.size(); ++i) remove(static_cast<int>(i));
}

// exchange hands the list over and leaves removed_ empty for the next frame's removals.
std::vector<int> ImageList::takeremoved() { return std::exchange(removed_, {}); }

ImageList& imagelist() {
  static ImageList list;
  return list;
}

}  // namespace qv
