// Only the font lines are looked at: the member is cut at its "GameFont" line.
#include "gamedata/gamedatcodepage.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "gamedata/codepage.h"
#include "gamedata/limits.h"
#include "gamedata/memberreader.h"
#include "gamedata/memberreaders.h"
#include "platform/zip.h"

namespace qv {

namespace {

// The text up to the first line that begins with "GameFont".
std::string_view uptofontend(std::string_view text) {
  for (std::size_t at = text.find("GameFont"); at != std::string_view::npos;
       at = text.find("GameFont", at + 1))
    if (at == 0 || text[at - 1] == '\n' || text[at - 1] == '\r') return text.substr(0, at + 8);
  return text;
}

}  // namespace

int gamedatcodepage(const std::string& gamedat) {
  ZipComponent zip;
  zip.limits = zipmaster().limits;
  zip.limits.maxsize = std::min(zip.limits.maxsize, limits().textbytes());
  std::vector<std::uint8_t> bytes;
  if (!zip.list(gamedat) || !zip.read("game.001", bytes)) return defaultcodepage;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return fontscodepage(splitlines(uptofontend(text)));
}

}  // namespace qv
