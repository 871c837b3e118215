// Name lookups for the interpreter.
#include "script/scriptlookups.h"

#include <algorithm>

#include "gamedata/mainvars.h"
#include "gamedata/textfields.h"

namespace qv {

int roomcharslot(std::string_view name, int last) {
  // An empty name returns -1 at once, so a slot whose name is empty can never be found by these
  // lookups.
  if (name.empty()) return -1;
  // last is clamped to maxroomchars so the scan stays inside the table; slot 0 is never searched,
  // and a last below 1 finds nothing.
  last = std::min(last, maxroomchars);
  for (int i = 1; i <= last; ++i)
    if (mv.roomchars[i].instance == name) return i;
  return -1;
}

int cutsceneslot(std::string_view name) {
  if (name.empty()) return -1;
  for (int i = 1; i <= maxcutscenes; ++i)
    if (mv.cutscenes[i].name == name) return i;
  return -1;
}

int gameintslot(std::string_view name) {
  if (name.empty()) return -1;
  for (int i = 1; i <= maxgameints; ++i)
    if (mv.gameints[i].name == name) return i;
  return -1;
}

int listindex(const StringList& list, std::string_view text) {
  // The first match wins, and the size test runs before lowercase so only entries of equal length
  // are converted; "Door" in {"key", "DOOR"} gives 1.
  const std::string wanted = lowercase(text);
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].size() == wanted.size() && lowercase(list[i]) == wanted)
      return static_cast<int>(i);
  return -1;
}

}  // namespace qv
