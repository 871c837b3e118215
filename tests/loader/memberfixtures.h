// Small, valid member texts to change line by line in the reader tests.
#pragma once

#include <string>

#include "gamedata/basetypes.h"

namespace qv::fixtures {

// game.001 with the given font lines; lines()[gamefont() + n] is line G+n.
struct Settings {
  StringList lines;
  std::size_t gamefontline = 0;
  std::size_t g(int n) const { return gamefontline + static_cast<std::size_t>(n); }
  std::string& at(int n) { return lines[g(n)]; }
  // Index of the first line of a section header ("Commands :", "Images :", ...).
  std::size_t find(const std::string& line) const;
};
Settings settings(const StringList& fontlines = {"a;b;c;d;e;;g;h;500;"});

// game.002 made of the ten cursor blocks and the given block lines.
StringList elements(const StringList& blocks = {});
StringList itemblock(const std::string& name);
StringList objectblock(const std::string& name, int width = 10, int height = 20);
StringList characterblock(const std::string& name, int middlex = 0, int middley = 0);
StringList roomcharblock(const std::string& name, const std::string& type, const std::string& room, int x,
                         int y, int dir);
StringList roomblock(const std::string& name, const std::string& walkmap = "", int width = 640);
StringList roomobjblock(const std::string& name, const std::string& type, int x = 0, int y = 0);

StringList join(std::initializer_list<StringList> parts);

}  // namespace qv::fixtures
