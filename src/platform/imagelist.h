// The image list: decoded pictures by index (the image table's `id`), held in
// memory so loading needs no graphics device; a canvas uploads them when drawn.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rgbaimage.h"

namespace qv {

class ImageList {
 public:
  // The index of the new image, counting from 0.
  int add(RgbaImage image, std::string name = {});
  void clear();

  int count() const { return static_cast<int>(items_.size()); }
  bool valid(int index) const { return index >= 0 && index < count(); }
  // nullptr for an index outside the list.
  const RgbaImage* get(int index) const;
  int width(int index) const;
  int height(int index) const;
  // The first image added under the name, or -1.
  int find(std::string_view name) const;

  // Different for every image ever added, so a canvas can tell that the image
  // under an index is no longer the one it uploaded.
  std::uint64_t serial(int index) const;

 private:
  struct Item {
    RgbaImage image;
    std::string name;
    std::uint64_t serial = 0;
  };
  std::vector<Item> items_;
  std::uint64_t nextserial_ = 1;
};

}  // namespace qv
