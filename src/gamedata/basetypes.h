// The plain value types the game data is made of: colours and string lists (and
// the points and rectangles of platform/points.h), with the widths the game's files and saves rely on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/points.h"

namespace qv {

using Byte = std::uint8_t;
using ShortInt = std::int8_t;
using Word = std::uint16_t;
using Cardinal = std::uint32_t;
using TColor = std::uint32_t;  // 0x00BBGGRR, red in the low byte

// An ordered list of texts indexed from 0; texts are code-page byte strings.
using StringList = std::vector<std::string>;

}  // namespace qv
