// A decoded picture in memory: what the image decoder produces, the image list
// keeps and the canvas uploads and reads back.
#pragma once

#include <cstdint>
#include <vector>

namespace qv {

struct RgbaImage {
  int width = 0;
  int height = 0;
  // width x height pixels of 4 bytes R, G, B, A; rows from the top down.
  std::vector<std::uint8_t> pixels;

  RgbaImage() = default;
  RgbaImage(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4) {}

  bool empty() const { return width <= 0 || height <= 0; }

  // The pixel as an ARGB value (0xAARRGGBB), the canvas's colour form.
  std::uint32_t argb(int x, int y) const {
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    return static_cast<std::uint32_t>(p[3]) << 24 | static_cast<std::uint32_t>(p[0]) << 16 |
           static_cast<std::uint32_t>(p[1]) << 8 | p[2];
  }
  void setargb(int x, int y, std::uint32_t c) {
    std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    p[0] = static_cast<std::uint8_t>(c >> 16);
    p[1] = static_cast<std::uint8_t>(c >> 8);
    p[2] = static_cast<std::uint8_t>(c);
    p[3] = static_cast<std::uint8_t>(c >> 24);
  }
};

}  // namespace qv
