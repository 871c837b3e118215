// The image decoder: image files to RGBA pixels in memory, the format told by the
// content and never by the file name. No graphics device is involved.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace qv {

// An allocator whose new elements are left as they come (not zeroed), for
// buffers whose every byte is written next.
template <class T>
struct UnfilledAllocator : std::allocator<T> {
  using value_type = T;
  template <class U>
  struct rebind {
    using other = UnfilledAllocator<U>;
  };
  UnfilledAllocator() = default;
  template <class U>
  UnfilledAllocator(const UnfilledAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

using PixelBytes = std::vector<std::uint8_t, UnfilledAllocator<std::uint8_t>>;

// A decoded image: width x height pixels of 4 bytes (red, green, blue, alpha),
// rows from top to bottom with no padding.
struct Image {
  int width = 0;
  int height = 0;
  PixelBytes pixels;

  Image() = default;
  // Every pixel transparent black.
  Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4, 0) {}
  // Pixels not yet written, for a decoder that writes every one.
  static Image unfilled(int w, int h) {
    Image image;
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<std::size_t>(w) * h * 4);
    return image;
  }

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

// The image limits, both set from limits.cfg ("side", "pixels"): the longest
// side and the most pixels (width x height) of one decoded image. Larger
// images are refused from their header, before any pixel buffer is made.
void setmaximageside(int side);
int maximageside();
void setmaxpixels(std::int64_t pixels);
std::int64_t maxpixels();

// The format the content is in: "PNG", "JPEG", "BMP", "GIF", "TGA", "TIFF", "PCX",
// "XPM", "PNM", "JPEG 2000", or empty when it is none of these.
std::string imageformat(std::span<const std::uint8_t> data);

// Decodes PNG, JPEG, BMP, GIF (its first frame), TGA, TIFF, PCX, XPM, PNM and
// JPEG 2000 (file format or bare codestream). Other or damaged content gives
// nothing and error says why (naming the format when it is one we know).
std::optional<Image> decodeimage(std::span<const std::uint8_t> data, std::string& error);

// The same for a file; the error then begins with the file's path. With keep,
// the file's bytes go there when the image is decoded.
std::optional<Image> loadimage(const std::string& path, std::string& error,
                               std::vector<std::uint8_t>* keep = nullptr);

}  // namespace qv
