// Conversions of the message list's texts.
#include "gamedata/messagetext.h"

#include <filesystem>

#include "gamedata/codepage.h"
#include "gamedata/errors.h"
#include "gamedata/messagelist.h"

namespace qv {

std::string fromdisk(std::string_view utf8) { return fromutf8(utf8); }

// The type is tested with dynamic_cast: file errors have their UTF-8 paths converted, and any
// other error's text is returned unchanged.
std::string errortext(const std::exception& e) {
  const bool paths = dynamic_cast<const InOutError*>(&e) ||
                     dynamic_cast<const std::filesystem::filesystem_error*>(&e);
  return paths ? fromdisk(e.what()) : std::string(e.what());
}

std::string lineinutf8(std::string_view line) {
  if (line.empty() || line[0] != enginemark) return toutf8(line);
  // The mark is written directly as its UTF-8 bytes, so the code page's meaning of 0xA6 does not
  // matter.
  return "\xC2\xA6" + toutf8(line.substr(1));  // U+00A6 in UTF-8
}

}  // namespace qv
