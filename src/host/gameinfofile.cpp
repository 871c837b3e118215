// Reading game.nfo.
#include "host/gameinfofile.h"

#include <vector>

#include "gamedata/errors.h"
#include "gamedata/numbers.h"
#include "gamedata/wholefile.h"
#include "host/startuperror.h"

namespace qv {

namespace {

std::vector<std::string> textlines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

int sizeline(const std::vector<std::string>& lines, int n, const char* what,
             const std::string& path) {
  const std::string where = path + ", line " + std::to_string(n) + " (" + what + ")";
  if (static_cast<int>(lines.size()) < n) throw StartupError(where + ": the line is missing");
  std::string text = lines[n - 1];
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  int v = 0;
  try {
    v = strtoint(text);
  } catch (const ConvertError&) {
    throw StartupError(where + ": \"" + text + "\" is not a whole number");
  }
  if (v < 1 || v > maxgameside)
    throw StartupError(where + ": " + std::to_string(v) + " is not a size from 1 to " +
                       std::to_string(maxgameside));
  return v;
}

}  // namespace

GameInfo readgameinfo(const std::string& path) {
  std::string text;
  try {
    text = readwholefile(path);
  } catch (const InOutError& e) {
    throw StartupError(e.what());
  }
  const std::vector<std::string> lines = textlines(text);
  GameInfo info;
  if (!lines.empty()) info.title = lines[0];
  info.height = sizeline(lines, 2, "game height", path);
  info.width = sizeline(lines, 3, "game width", path);
  return info;
}

bool iswidescreen(int width, int height) {
  return height > 0 && static_cast<double>(width) / height > 1.65;
}

}  // namespace qv
