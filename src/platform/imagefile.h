// Writing a decoded image to a PNG file (screenshots of headless runs).
#pragma once

#include <string>

#include "platform/image.h"

namespace qv {

// Writes the image as PNG; the file appears whole or not at all. False with the
// reason in error on failure.
bool saveimagepng(const Image& image, const std::string& path, std::string& error);

}  // namespace qv
