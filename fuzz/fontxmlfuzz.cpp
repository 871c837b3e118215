// libFuzzer target over the system font's description (font.xml).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "gamedata/systemfont.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qv::SystemFont font;
  std::string error;
  font.loaddescription(std::string_view(reinterpret_cast<const char*>(data), size), 1, error);
  return 0;
}
