// The builder's UTF-8 sources in the game's code page, strictly: a character
// the code page lacks is an error, never a silent "?".
#pragma once

#include <string>

namespace qv {

// Throws std::runtime_error for invalid UTF-8 or a character outside the code page.
std::string tocodepage(const std::string& utf8, int codepage);

}  // namespace qv
