// The image decoder: image files to RGBA pixels in memory, the format told by the
// content and never by the file name. No graphics device is involved.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qv {

// A decoded image: width x height pixels of 4 bytes (red, green, blue, alpha),
// rows from top to bottom with no padding.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// The largest side decoded; larger images are refused.
inline constexpr int maximagesize = 16384;

// The format the content is in: "PNG", "JPEG", "BMP", "GIF", "TGA", "TIFF", "PCX",
// "XPM", "PNM", "JPEG 2000", or empty when it is none of these.
std::string imageformat(std::span<const std::uint8_t> data);

// Decodes PNG, JPEG, BMP, GIF (its first frame), TGA, TIFF, PCX, XPM, PNM and
// JPEG 2000 (file format or bare codestream). Other or damaged content gives
// nothing and error says why (naming the format when it is one we know).
std::optional<Image> decodeimage(std::span<const std::uint8_t> data, std::string& error);

// The same for a file; the error then begins with the file's path.
std::optional<Image> loadimage(const std::string& path, std::string& error);

}  // namespace qv
