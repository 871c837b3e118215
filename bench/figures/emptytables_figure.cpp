// Private anonymous memory of a process holding the empty game tables after a
// reset: the tables and catalogues take storage only for what a game writes.
#include <fstream>
#include <string>

#include "figure.h"
#include "gamedata/mainvars.h"

namespace {

// Kilobytes of private anonymous resident memory (heap, stacks, zeroed pages).
long anonymouskb() {
  std::ifstream f("/proc/self/smaps_rollup");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("Anonymous:", 0) == 0) return std::stol(line.substr(10));
  return -1;
}

}  // namespace

int main() {
  qv::resetmainvars();
  const long kb = anonymouskb();
  if (kb < 0) return 2;
  return qv::figure::print("emptytables", static_cast<double>(kb) / 1024.0, 6, "MB") ? 0 : 1;
}
