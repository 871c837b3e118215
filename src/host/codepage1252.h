// Windows-1252, the game's default code page, to and from UTF-8: typed text
// comes in as UTF-8, the window title goes out as UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// Characters the code page lacks, and bytes that are not UTF-8, are left out.
std::string cp1252fromutf8(std::string_view utf8);
// Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which the code page leaves free,
// become the control characters of the same number.
std::string cp1252toutf8(std::string_view text);

}  // namespace qv
