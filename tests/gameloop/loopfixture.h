// Shared set-up of the game-loop tests: a fresh game in "ingame" with the room
// shown, a wall clock that moves 20 ms per tick, a journal that statements
// write to, and a stand-in for the wait command where the interpreter has none.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "gamedata/clock.h"
#include "gamedata/closerequest.h"
#include "gamedata/mainvars.h"
#include "gamedata/textfields.h"
#include "gameloop/startupstates.h"
#include "support/testhost.h"
#include "support/world.h"
#include "gameloop/processing.h"
#include "media/timerspeed.h"
#include "script/commandcontext.h"
#include "script/commandexecutor.h"

namespace qv::testing {

class LoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetmainvars();
    takecloserequest();
    setgameloader({});
    settimerspeed(50);
    setgameclock(&clock);
    settrace({});
    test::ingame();
    mv.tickcount = 11;  // the editor link's tick is 49 ticks away
    mv.cursorcols.fill(1);
    mv.maincursor = {0, 1};
    mv.mousestate.currentbefehl = 1;
    docommand("setstring(j;)");
  }
  void TearDown() override {
    setcommandtrace({});
    setgameclock(nullptr);
    setgameloader({});
    takecloserequest();
  }

  // The wait command, as the statements of a source run it, and further
  // stand-ins for commands by keyword.
  void settrace(std::function<void(std::string_view)> more) {
    setcommandtrace([more](std::string_view keyword) {
      if (keyword == "wait") waitticks(secondstoticks(bracketarg(mv.currentstatement)));
      if (more) more(keyword);
    });
  }

  // One logic tick, the wall clock 20 ms on.
  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      clock.advance(0.02 / 86400);
      processtick();
    }
  }

  // A statement that writes its mark to the journal.
  static std::string mark(std::string_view m) { return "setstring(j;[j]" + std::string(m) + ",)"; }
  static std::string journal() {
    for (const Rgameint& v : mv.gameints)
      if (v.name == "j") return v.text;
    return "<no journal>";
  }
  static void clearjournal() { docommand("setstring(j;)"); }
  static int num(std::string_view name) {
    for (const Rgameint& v : mv.gameints)
      if (v.name == name) return v.wert;
    return 0;
  }

  // The main script is cutscene slot 1, a cutscene slot 2.
  static void mainscript(std::vector<std::string> lines) {
    mv.cutscenes[1].name = "main";
    mv.cutscenes[1].skript = std::move(lines);
    mv.mainscript = 1;
  }
  static void cutscene(std::vector<std::string> lines, std::string name = "intro") {
    mv.cutscenes[2].name = name;
    mv.cutscenes[2].skript = std::move(lines);
    mv.cutmode.incutscene = true;
    mv.cutmode.name_of_scene = "intro";
    mv.cutmode.position = {0, 1};
  }
  static void function(int slot, std::vector<std::string> lines, int loopcount = -1) {
    Rfunction& f = mv.functionslots[slot];
    f.scriptname = "f" + std::to_string(slot);
    f.scriptpart = std::move(lines);
    f.loopcount = loopcount;
  }
  static bool logged(std::string_view part) {
    for (const std::string& line : mv.konsole.liste)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  FixedClock clock{encodedatetime(2001, 1, 1, 12)};
};

}  // namespace qv::testing
