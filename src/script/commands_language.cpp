// The language command: selects the language of the game's texts and brings
// the verb labels and connecting words into it.
#include <string>

#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/verblabels.h"
#include "script/commandcontext.h"
#include "script/commands.h"

namespace qv {

void cmd_setlanguage(const Command& c) {
  const std::string choice = c.wholename();
  if (choice == "origin") {
    mv.langnum = 0;
  } else {
    const int found = languageslot(choice);
    if (found < 0) return;
    mv.langnum = found;
  }
  relabelverbs();
}

}  // namespace qv
