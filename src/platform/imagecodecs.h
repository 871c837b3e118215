// The decoders of the two common formats, each writing RGBA straight into the
// image it returns: PNG through libspng and JPEG through libjpeg-turbo. The
// image decoder (image.h) calls them by content.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/image.h"

namespace qv {

// Whether width x height is within the side and pixel limits; error says why not.
bool imagesizeok(int width, int height, std::string& error);

std::optional<Image> decodepng(std::span<const std::uint8_t> data, std::string& error);
std::optional<Image> decodejpeg(std::span<const std::uint8_t> data, std::string& error);

}  // namespace qv
