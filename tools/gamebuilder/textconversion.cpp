// Strict conversion of source texts into the game's code page.
#include "textconversion.h"

#include <stdexcept>

#include "gamedata/codepage.h"

namespace qv {

std::string tocodepage(const std::string& utf8, int cp) {
  // Whatever the code page cannot hold comes out as the stand-in; two different
  // stand-ins give different results exactly when something was left out.
  std::string text = fromutf8(utf8, cp, "");
  if (fromutf8(utf8, cp, "?") != text)
    throw std::runtime_error("invalid UTF-8 or a character outside code page " +
                             std::to_string(cp));
  return text;
}

}  // namespace qv
