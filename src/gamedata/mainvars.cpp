// The game state object and its reset.
#include "gamedata/mainvars.h"

#include <memory>
#include <new>

#include "gamedata/archiveextract.h"
#include "gamedata/savegames.h"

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
}  // namespace

MainVars& mv = instance();

void resetmainvars() {
  MainVars* p = &mv;
  std::destroy_at(p);
  std::construct_at(p);
  // What the loading of saves and the extraction of members keep between
  // calls belongs to the game too.
  forgetheldload();
  forgetunreadablemembers();
}

}  // namespace qv
