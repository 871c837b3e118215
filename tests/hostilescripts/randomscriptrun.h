// Random scripts as a careless or hostile game author writes them, run as the
// first cutscene (with two more scripts it may call as functions or scenes,
// and now and then an enter block of the hall that opens the hall again) on
// the fixture game, headless, with random input once the script has begun.
// Each seed starts from a state in which its cutscene runs: unblock() ends
// what the seed before left that would hold it or replace it.
//
// Each script opens with two keywords with extreme arguments (the keywords of
// seed n are the n-th and the (n+75)-th, so that a hundred seeds name every
// keyword), kept within what a statement may hold, then one that may be too
// long and is refused. Each seed must run statements, and both opening
// statements must reach the interpreter, the second unless the first is one
// of those that end the cutscene's run (endsrun(), named in the output). How
// many seeds ran their opening statement and how many statements ran in all
// are printed and checked; how many keywords ran with extreme arguments is
// printed (those after an opening that ended the run may be missing).
//
// Every run ends within its ticks, and no tick runs more than twice its script
// work in statements (the tick's work, the few that each source runs past it,
// the timers and the statements commands compose); the most a tick ran is
// printed. Under the sanitizers any undefined behaviour, bad access or leak
// ends the test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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
#include "script/commands.h"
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

// Whatever a script or the random input of the seed before left that keeps
// the next script from starting or from running: the built-in menu (an Esc
// outside a cutscene opens it, and the world stands still while it shows; an
// Esc in the next cutscene would skip that instead of closing it), a movie
// wait, the developer pause, a text scene, a text entry, the game's own menu
// room, a cutscene, its skipping and its waits, anyone still talking (a
// cutscene waits for the talk to end), and the functions, timers and queued
// blocks still to run (an enter block queued by the seed before runs the
// next seed's, which may restart the game before the new cutscene begins).
inline void unblock() {
  if (mv.builtinmenu) audio::start();
  mv.builtinmenu = false;
  mv.menuconfirm = false;
  mv.menufadein = false;
  mv.menufade = 0;
  mv.timewait = false;
  mv.devpause = false;
  mv.textmode.intextscene = false;
  mv.textentry.active = false;
  mv.menuroomopen = false;
  mv.cutmode.incutscene = false;
  mv.cutmode.jumpover = false;
  mv.waitcount = 0;
  for (int i = 1; i <= maxroomchars; ++i) mv.roomchars[i].speaktime = 0;
  mv.offspeechtime = 0;
  for (int k = 1; k <= maxfunctions; ++k)
    if (!mv.functionslots[k].scriptname.empty())
      runcommand(cmd_stopfunction, "stopfunction", {mv.functionslots[k].scriptname});
  for (int k = 1; k <= maxtimers; ++k) {
    mv.timerslots[k].clear();
    mv.timercounts[k] = 0;
  }
  mv.eventqueue.clear();
  rewindcursor(eventqueuesource.cursor);
  mv.enterexitqueue.clear();
  rewindcursor(enterexitsource.cursor);
  takecloserequest();
}

// The two opening statements of a seed's cutscene: keywords with extreme
// arguments, short enough to be run rather than refused.
inline std::array<std::string, 2> opening(RandomScript& random, int seed) {
  const auto& keywords = scriptkeywords();
  std::array<std::string, 2> lines;
  for (int k = 0; k < 2; ++k)
    lines[k] = random.extremestatement(keywords[(seed + 75 * k) % keywords.size()], limits().statementchars);
  return lines;
}

// Whether the statement the interpreter runs is the script's line: the
// fetcher leaves braces out of a statement.
inline bool isline(std::string_view statement, std::string_view line) {
  if (statement.empty() || line.empty() || statement.front() != line.front()) return false;
  auto brace = [](char c) { return c == '{' || c == '}'; };
  std::size_t i = 0;
  for (char c : line) {
    if (brace(c)) continue;
    if (i == statement.size() || statement[i] != c) return false;
    ++i;
  }
  return i == statement.size();
}

inline std::string keywordof(const std::string& statement) { return statement.substr(0, statement.find('(')); }

// Keywords that end the cutscene's run when they run as its first statement,
// whatever their arguments: the second opening statement need not run after
// them. "break" ends it, "cutscene", "minicut" and "textscene" start another
// run, "restart" and "loadgame" put another game state in place, and
// "entertext" holds the cutscene until the player answers.
inline bool endsrun(const std::string& keyword) {
  static const std::vector<std::string> enders = {"break",   "cutscene", "minicut",  "textscene",
                                                  "restart", "loadgame", "entertext"};
  return std::find(enders.begin(), enders.end(), keyword) != enders.end();
}

// What the interpreter ran of one seed.
struct SeedRun {
  long long statements = 0;
  std::array<bool, 2> opened{};  // each opening statement reached the interpreter
};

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
    long long statements = 0, most = 0, total = 0;
    int worstseed = 0, openedseeds = 0, excused = 0;
    std::array<std::string, 2> openings;
    std::set<std::string> openedkeywords;
    SeedRun seedrun;
    setcommandtrace([&](std::string_view) {
      ++statements;
      for (int k = 0; k < 2; ++k)
        if (!seedrun.opened[k] && isline(mv.currentstatement, openings[k])) seedrun.opened[k] = true;
    });
    for (int seed = first; seed < first + count; ++seed) {
      RandomScript random(static_cast<unsigned>(seed));
      openings = opening(random, seed);
      // Then one that may be too long to run, refused where it is.
      setscript("rnd0", openings[0] + "\n" + openings[1] + "\n" +
                            random.extremestatement(random.pickkeyword()) + "\n" + random.script(30));
      for (const char* name : {"rnd1", "rnd2"}) setscript(name, random.script(30));
      mv.rooms[hall].skript = random.pick(3) == 0 ? splitlines(random.enterblock("hall")) : hallscript;
      unblock();
      docommand("cutscene(rnd0)");
      seedrun = {};
      run.beforetick = [&random, &seedrun](int) {
        // Input only once the script has begun: an Esc before would skip it.
        if (!seedrun.opened[0]) return;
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
        seedrun.statements += statements;
        if (statements > most) {
          most = statements;
          worstseed = seed;
        }
        ASSERT_LE(statements, 2 * limits().scriptwork) << "script seed " << seed << " in tick " << t;
        takecloserequest();
      }
      EXPECT_GE(run.ticks() - before, ticks) << "seed " << seed;
      run.beforetick = nullptr;
      total += seedrun.statements;
      EXPECT_GT(seedrun.statements, 0) << "script seed " << seed << " ran no statement";
      EXPECT_TRUE(seedrun.opened[0]) << "script seed " << seed << ": its opening statement never ran: "
                                     << openings[0].substr(0, 80);
      const std::string ender = keywordof(openings[0]);
      if (seedrun.opened[0] && !seedrun.opened[1] && endsrun(ender)) {
        ++excused;
        std::printf("script seed %d: %s ended the run before its second opening statement\n", seed, ender.c_str());
      } else {
        EXPECT_TRUE(seedrun.opened[1]) << "script seed " << seed << ": its second opening statement never ran: "
                                       << openings[1].substr(0, 80);
      }
      if (seedrun.opened[0]) ++openedseeds;
      for (int k = 0; k < 2; ++k)
        if (seedrun.opened[k]) openedkeywords.insert(keywordof(openings[k]));
    }
    setcommandtrace({});
    std::printf("%d of %d seeds ran their opening statement (%d ended the run there); %lld statements ran in all; "
                "%zu of %zu keywords ran with extreme arguments\n",
                openedseeds, count, excused, total, openedkeywords.size(), scriptkeywords().size());
    EXPECT_EQ(openedseeds, count);
    // Every seed's opening statements and some of what follows them.
    EXPECT_GE(total, 2LL * count - excused);
    mv.rooms[hall].skript = hallscript;
    std::printf("most statements in a tick: %lld (script seed %d); %lld log lines\n", most, worstseed, lines);
  }
  gameinstancelock().release();
  zipmaster().reset();
  setlogsink(nullptr);
  audio::shutdown();
}

}  // namespace qv::test
