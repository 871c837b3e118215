// The game's random generator.
#include "gamedata/random.h"

namespace qv {

std::mt19937& gamerandom() {
  // Default-seeded, so each run draws the same sequence until seedrandom is called.
  static std::mt19937 generator;
  return generator;
}

void seedrandom(unsigned n) { gamerandom().seed(n); }

int randomint(int n) {
  if (n <= 0) return 0;
  return std::uniform_int_distribution<int>(0, n - 1)(gamerandom());
}

}  // namespace qv
