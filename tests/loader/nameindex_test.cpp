// Finding variables, yes/no variables, text lines and scripts by name through
// their tables' index: after every kind of change to the names the lookups
// give what a search of the whole table, slot by slot, gives.
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "gamedata/lookups.h"
#include "gamedata/savegames.h"
#include "loadertest.h"
#include "script/commandexecutor.h"

namespace qv {
namespace {

// The first slot of the table whose field is name, read slot by slot; an
// empty name finds the first slot without one.
template <class Tab, class T>
int searched(const Tab& table, const std::string& name, std::string T::*field) {
  for (long i = Tab::lo; i <= Tab::hi; ++i)
    if (table[i].*field == name) return static_cast<int>(i);
  return -1;
}

template <class Tab>
int searched(const Tab& table, const std::string& name) {
  return searched(table, name, &std::remove_cvref_t<decltype(table[Tab::lo])>::name);
}

const std::vector<std::string> probes = {"", "score", "Score", "lives", "who", "lamp", "title", "intro", "gone", "hall"};

// Every probe in every indexed table, as the lookups give it and as the
// search does; the number of answers that differ.
int differences(const std::string& step) {
  int wrong = 0;
  const MainVars& c = mv;
  auto compare = [&](const char* table, const std::string& name, int looked, int expected) {
    if (looked == expected) return;
    ++wrong;
    ADD_FAILURE() << step << ": " << table << " \"" << name << "\" gave " << looked << ", the table " << expected;
  };
  for (const std::string& name : probes) {
    compare("variables", name, gameintslot(name, Unnamed::matched), searched(c.gameints, name));
    compare("yes/no variables", name, boolslot(name, Unnamed::matched), searched(c.gamebools, name));
    compare("text lines", name, textlineslot(name, Unnamed::matched), searched(c.textlines, name));
    compare("scripts", name, cutsceneslot(name, Unnamed::matched), searched(c.cutscenes, name));
    if (!name.empty()) {
      compare("rooms", name, roomindex(name), searched(c.rooms, name));
      compare("objects", name, objindex(name), searched(c.gameobjs, name));
      compare("characters", name, charindex(name), searched(c.characters, name));
      compare("items", name, itemindex(name), searched(c.gameitems, name));
      compare("room characters", name, roomcharslot(name, maxroomchars),
              searched(c.roomchars, name, &Rroomchar::instance));
    }
    // The later slots of a name, one after the other.
    for (int k = gameintslot(name); k > 0 && !name.empty(); k = nextgameintslot(name, k)) {
      int next = -1;
      for (int i = k + 1; i <= maxgameints && next < 0; ++i)
        if (c.gameints[i].name == name) next = i;
      compare("later variable", name, nextgameintslot(name, k), next);
    }
  }
  return wrong;
}

using NameIndexTest = LoaderTest;

TEST_F(NameIndexTest, EveryLookupIsTheSearchOfTheWholeTableAfterEveryChange) {
  test::gamescreen();
  std::string saved;
  struct Step {
    const char* what;
    std::function<void()> change;
    std::function<bool()> ran;  // the change did what the step says
  };
  const std::vector<Step> steps = {
      {"statements set names",
       [] {
         for (const char* s : {"setnum(score;1)", "setnum(lives;3)", "setstring(who;bob)", "setbool(lamp;true)",
                               "textout(title;Hi;10;10;1;255;255;255)"})
           docommand(s);
       },
       [] { return gameintslot("score") == 1 && gameintslot("who") == 3 && boolslot("lamp") == 1; }},
      // Statements lower-case the names they set; a slot written directly
      // keeps its case, and its name may be in two slots.
      {"a name in two slots and one in another case",
       [] {
         mv.gameints[9].name = "score";
         mv.gameints[5].name = "Score";
         mv.cutscenes[4].name = "intro";
         mv.cutscenes[2].name = "intro";
       },
       [] { return gameintslot("score") == 1 && gameintslot("Score") == 5 && cutsceneslot("intro") == 2; }},
      {"the other tables named, some twice",
       [] {
         for (long slot : {200L, 3L}) {
           mv.rooms[slot].name = "hall";
           mv.gameobjs[slot].name = "hall";
           mv.characters[slot].name = "hall";
           mv.gameitems[slot].name = "hall";
           mv.roomchars[slot].instance = "hall";
         }
         mv.rooms[3].name = "Hall";
         mv.roomchars[3].instance.clear();
       },
       [] { return roomindex("hall") == 200 && objindex("hall") == 3 && roomcharslot("hall", maxroomchars) == 200; }},
      {"a cleared slot", [] { mv.gameints[1].name.clear(); }, [] { return gameintslot("score") == 9; }},
      {"the cleared slot reused", [] { docommand("setnum(gone;5)"); },
       [] { return gameintslot("gone") == 1 && gameintslot("", Unnamed::matched) == 4; }},
      {"a whole slot replaced", [] { mv.gameints[9] = Rgameint{"lives", false, "", 7, 7}; },
       [] { return gameintslot("score") == -1 && nextgameintslot("lives", gameintslot("lives")) == 9; }},
      {"saved, then changed", [&saved] {
         saved = savefiletext();
         docommand("setnum(later;1)");
         mv.gameints[3].name.clear();
         mv.gamebools[1].name = "gone";
       },
       [] { return gameintslot("who") == -1 && boolslot("gone") == 1; }},
      {"loaded", [&saved] { (void)applysavefile(saved, "save.001"); },
       [] { return gameintslot("who") > 0 && boolslot("lamp") == 1 && gameintslot("later") == -1; }},
      {"every slot named", [] {
         for (int i = 1; i <= maxgameints; ++i)
           if (std::as_const(mv.gameints)[i].name.empty()) mv.gameints[i].name = "v" + std::to_string(i);
       },
       [] { return gameintslot("", Unnamed::matched) == -1 && gameintslot("v3000") == 3000; }},
      {"reset", [] { resetmainvars(); }, [] { return gameintslot("lives") == -1 && gameintslot("", Unnamed::matched) == 1; }},
      {"statements after the reset", [] { docommand("setnum(lives;2)"); }, [] { return gameintslot("lives") == 1; }},
  };
  int checked = 0;
  for (const Step& step : steps) {
    step.change();
    EXPECT_TRUE(step.ran()) << step.what;
    EXPECT_EQ(differences(step.what), 0);
    ++checked;
  }
  EXPECT_EQ(checked, static_cast<int>(steps.size()));
}

}  // namespace
}  // namespace qv
