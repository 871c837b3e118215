// The verb labels and connecting words in the language the game shows.
#include "gamedata/verblabels.h"

#include <string>

#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"

namespace qv {

void relabelverbs() {
  // With langnum 0 the target is the origin language itself, so each word maps to its own entry.
  const RLang& target = mv.langnum == 0 ? mv.originlang : mv.langs[mv.langnum];
  auto translate = [&](const std::string& own, std::string& shown) {
    // An empty own word leaves the shown word unchanged. So does a word missing from the origin
    // list, and so does a position beyond the end of the target list.
    if (own.empty()) return;
    const int p = listindex(mv.originlang.kommandos, own);
    if (p >= 0 && p < static_cast<int>(target.kommandos.size()))
      shown = target.kommandos[static_cast<std::size_t>(p)];
  };
  translate(mv.walkwordorigin, mv.walkword);
  translate(mv.linkwordorigin, mv.linkword);
  translate(mv.givewordorigin, mv.giveword);
  // In each command entry, element 3 holds the own-language word and element 2 receives the label
  // that is shown.
  for (auto& entry : mv.commandlist) translate(entry[3], entry[2]);
}

}  // namespace qv
