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

}  // namespace qv::test
