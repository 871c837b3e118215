// Random scripts as a careless or hostile game author writes them, run as the
// first cutscene (with two more scripts it may call as functions or scenes,
// and now and then an enter block of the hall that opens the hall again) on
// the fixture game, headless, with random input. Each script's first
// statements are keywords with extreme arguments, so that a run of a hundred
// seeds has every keyword. Every run ends within its ticks, and no tick runs
// more than twice its script work in statements (the tick's work, the few that
// each source runs past it, the timers and the statements commands compose);
// the most a tick ran is printed. Under the sanitizers any undefined
// behaviour, bad access or leak ends the test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "gamedata/closerequest.h"
#include "gamedata/limits.h"
#include "gamedata/mainvars.h"
#include "gamedata/memberreader.h"
#include "gamedata/messagelist.h"
#include "gameloop/instancecheck.h"
#include "gameloop/keyboard.h"
#include "gameloop/mousebuttons.h"
#include "gameloop/pointer.h"
#include "gameloop/readgamedat.h"
#include "gameloop/tickdriver.h"
#include "hostilescripts/randomscript.h"
#include "media/timerspeed.h"
#include "platform/audio.h"
#include "platform/zip.h"
#include "script/commandexecutor.h"
#include "support/builtgame.h"
#include "support/testhost.h"

namespace qv::test {

namespace randomrun {

inline void setscript(const std::string& name, const std::string& text) {
  int slot = -1;
  for (int i = 1; i <= maxcutscenes; ++i) {
    if (mv.cutscenes[i].name == name || (slot == -1 && mv.cutscenes[i].name.empty())) slot = i;
    if (mv.cutscenes[i].name == name) break;
  }
  ASSERT_NE(slot, -1);
  mv.cutscenes[slot].name = name;
  mv.cutscenes[slot].skript = splitlines(text);
}

inline int roomslot(const std::string& name) {
  for (int r = 1; r <= std::min(mv.roomcount, maxrooms); ++r)
    if (mv.rooms[r].name == name) return r;
  return -1;
}

// Whatever a script left that keeps the next one from starting.
inline void unblock() {
  mv.textmode.intextscene = false;
  mv.textentry.active = false;
  mv.menuroomopen = false;
  mv.cutmode.incutscene = false;
  mv.waitcount = 0;
  takecloserequest();
}

}  // namespace randomrun

// Runs the scripts of seeds first, first + 1, ... (count of them), each for
// ticks logic ticks. RANDOMSCRIPT_SEED=n runs only seed n, with its log
// printed and the statements of each tick.
inline void runrandomscripts(int first, int count, int ticks) {
  using namespace randomrun;
  const char* only = std::getenv("RANDOMSCRIPT_SEED");
  if (only) {
    first = std::atoi(only);
    count = 1;
  }
  namespace fs = std::filesystem;
  if (!fs::exists(gamebuilderpath())) GTEST_SKIP() << "no game builder in this build";
  BuiltGame game("minimal");
  ASSERT_TRUE(game.ok()) << game.result().output;
  ScratchFolder folders;
  fs::create_directories(folders / "work");
  fs::create_directories(folders / "user/saves");
  audio::init(audio::Output::buffer);
  resetmainvars();
  takecloserequest();
  TestHost host;
  zipmaster().reset();
  settimerspeed(50);
  long long lines = 0;
  setlogsink([&lines, only](const std::string& line) {
    ++lines;
    if (only) std::printf("%s\n", line.c_str());
  });
  mv.exepath = game.data().parent_path().string();
  mv.temppath = (folders / "work").string();
  mv.userpath = (folders / "user").string();
  mv.screenwidth = 320;
  mv.screenheight = 200;
  mv.gametitle = "qvtest-randomscripts-" + std::to_string(::getpid());
  mv.gamestate = GameState::prepreloading;
  {
    TickDriver run(1);
    ASSERT_TRUE(run.rununtil([] { return mv.gamestate == GameState::ingame; }, 200)) << gamestatename(mv.gamestate);
    const int hall = roomslot("hall");
    ASSERT_NE(hall, -1);
    const StringList hallscript = mv.rooms[hall].skript;
    const auto& keywords = scriptkeywords();
    long long statements = 0, most = 0;
    int worstseed = 0;
    setcommandtrace([&statements](std::string_view) { ++statements; });
    for (int seed = first; seed < first + count; ++seed) {
      RandomScript random(static_cast<unsigned>(seed));
      const std::string opening = random.extremestatement(keywords[seed % keywords.size()]) + "\n" +
                                  random.extremestatement(keywords[(seed + 75) % keywords.size()]) + "\n";
      setscript("rnd0", opening + random.script(30));
      for (const char* name : {"rnd1", "rnd2"}) setscript(name, random.script(30));
      mv.rooms[hall].skript = random.pick(3) == 0 ? splitlines(random.enterblock("hall")) : hallscript;
      unblock();
      docommand("cutscene(rnd0)");
      run.beforetick = [&random](int) {
        // Now and then a position no window has.
        const bool extreme = random.pick(10) == 0;
        const int x = extreme ? (random.pick(2) ? -2147483647 - 1 : 2147483647) : random.pick(400) - 40;
        const int y = extreme ? (random.pick(2) ? -2147483647 - 1 : 2147483647) : random.pick(280) - 40;
        switch (random.pick(6)) {
          case 0: mousemove(0, x, y); break;
          case 1: mousedown(random.pick(2) ? MouseButton::left : MouseButton::right, 0, x, y); break;
          case 2: mouserelease(random.pick(2) ? MouseButton::left : MouseButton::right, 0, x, y); break;
          case 3: keydown(static_cast<std::uint16_t>(random.pick(256)), 0); break;
          case 4: keypress(static_cast<std::uint16_t>(32 + random.pick(96))); break;
          default: break;
        }
      };
      const int before = run.ticks();
      for (int t = 0; t < ticks; ++t) {
        statements = 0;
        run.runticks(1);
        if (only) std::printf("tick %d: %lld statements\n", t, statements);
        if (statements > most) {
          most = statements;
          worstseed = seed;
        }
        ASSERT_LE(statements, 2 * limits().scriptwork) << "script seed " << seed << " in tick " << t;
        takecloserequest();
      }
      EXPECT_GE(run.ticks() - before, ticks) << "seed " << seed;
      run.beforetick = nullptr;
    }
    mv.rooms[hall].skript = hallscript;
    setcommandtrace({});
    std::printf("most statements in a tick: %lld (script seed %d); %lld log lines\n", most, worstseed, lines);
  }
  gameinstancelock().release();
  zipmaster().reset();
  setlogsink(nullptr);
  audio::shutdown();
}

}  // namespace qv::test
