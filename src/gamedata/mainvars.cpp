// The game state object and its reset.
#include "gamedata/mainvars.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace qv {

MainVars::MainVars() = default;

namespace {
// The record is made on the heap and never destroyed, so code that runs while
// the program ends may still read it. The reference mv is bound when this
// file's statics are initialised: another file's static initialiser must not
// touch mv, since it may run first.
MainVars& instance() {
  static MainVars* p = new MainVars();  // lives until the process ends
  return *p;
}

std::vector<void (*)()>& forgetters() {
  static std::vector<void (*)()> list;
  return list;
}
}  // namespace

MainVars& mv = instance();

void resetmainvars() {
  MainVars* p = &mv;
  std::destroy_at(p);
  std::construct_at(p);
  for (void (*forget)() : forgetters()) forget();
}

void forgetonreset(void (*forget)()) {
  auto& list = forgetters();
  if (std::find(list.begin(), list.end(), forget) == list.end()) list.push_back(forget);
}

}  // namespace qv
