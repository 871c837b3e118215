// The game state object and its reset.
#include "gamedata/mainvars.h"

#include <memory>
#include <new>

namespace qv {

MainVars::MainVars() = default;

namespace {
// Constructed on first use so that other start-up code may touch mv safely.
MainVars& instance() {
  static MainVars* p = new MainVars();  // lives until the process ends
  return *p;
}
}  // namespace

MainVars& mv = instance();

void resetmainvars() {
  MainVars* p = &mv;
  std::destroy_at(p);
  std::construct_at(p);
}

}  // namespace qv
