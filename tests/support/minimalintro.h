// The minimal fixture's scripts (its game.003) with statements after the
// first cutscene's room and more cutscenes after the rest. Standard C++ only,
// so that the benchmarks can use it as well.
#pragma once

#include <string>

namespace qv::test {

// Empty when the scripts have no such first cutscene.
inline std::string withintro(std::string scripts, const std::string& intro, const std::string& more = "") {
  const std::string start = "//Cutscene intro\nloadroom(hall)\n";
  const std::size_t at = scripts.find(start);
  if (at == std::string::npos) return {};
  scripts.replace(at, start.size(), start + intro);
  return scripts + more;
}

// Statements that give the game seventeen text variables of 64 KB each, the
// most one expansion makes: a save of more than 1 MB, as a large game has.
inline std::string largestate() {
  std::string s = "setstring(big0;ab)\n";
  for (int i = 0; i < 15; ++i) s += "setstring(big0;[big0][big0])\n";
  for (int k = 1; k <= 16; ++k) s += "setstring(big" + std::to_string(k) + ";[big0])\n";
  return s;
}

}  // namespace qv::test
