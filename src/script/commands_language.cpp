// The language command: selects the language of the game's texts and brings
// the verb labels and connecting words into it.
#include <string>

#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/textfields.h"
#include "script/commandcontext.h"
#include "script/commands.h"

namespace qv {

namespace {

// A label is found by its own-language form among the game's own command
// texts and replaced by the entry at the same place in the new language.
void relabel() {
  const RLang& target = mv.langnum == 0 ? mv.originlang : mv.langs[mv.langnum];
  auto translate = [&](const std::string& own, std::string& shown) {
    if (own.empty()) return;
    const int p = listindex(mv.originlang.kommandos, own);
    if (p >= 0 && p < static_cast<int>(target.kommandos.size()))
      shown = target.kommandos[static_cast<std::size_t>(p)];
  };
  translate(mv.walkwordorigin, mv.walkword);
  translate(mv.linkwordorigin, mv.linkword);
  translate(mv.givewordorigin, mv.giveword);
  for (auto& entry : mv.commandlist) translate(entry[3], entry[2]);
}

}  // namespace

void cmd_setlanguage(const Command& c) {
  const std::string choice = c.wholename();
  if (choice == "origin") {
    mv.langnum = 0;
  } else {
    const int found = languageslot(choice);
    if (found < 0) return;
    mv.langnum = found;
  }
  relabel();
}

}  // namespace qv
