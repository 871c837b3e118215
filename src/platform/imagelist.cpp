// The image list: decoded pictures by index.
#include "platform/imagelist.h"

#include <utility>

namespace qv {

int ImageList::add(RgbaImage image, std::string name) {
  items_.push_back(Item{std::move(image), std::move(name), nextserial_++});
  return count() - 1;
}

void ImageList::clear() { items_.clear(); }

const RgbaImage* ImageList::get(int index) const {
  return valid(index) ? &items_[static_cast<std::size_t>(index)].image : nullptr;
}

int ImageList::width(int index) const { return valid(index) ? get(index)->width : 0; }

int ImageList::height(int index) const { return valid(index) ? get(index)->height : 0; }

int ImageList::find(std::string_view name) const {
  for (int i = 0; i < count(); ++i)
    if (items_[static_cast<std::size_t>(i)].name == name) return i;
  return -1;
}

std::uint64_t ImageList::serial(int index) const {
  return valid(index) ? items_[static_cast<std::size_t>(index)].serial : 0;
}

}  // namespace qv
