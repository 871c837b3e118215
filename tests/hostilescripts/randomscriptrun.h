// Random scripts as a careless or hostile game author writes them, run as the
// first cutscene (with two more scripts it may call as functions or scenes,
// and now and then an enter block of the hall that opens the hall again) on
// the fixture game, headless, with random input. Each script's first
// statements are keywords with extreme arguments, so that a run of a hundred
// seeds has every keyword. Every run ends within its ticks, no tick hangs, and
// the worst tick's processor time is printed. Under the sanitizers any
// undefined behaviour, bad access or leak ends the test.
#pragma once

#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "gamedata/closerequest.h"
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

using Clock = std::chrono::steady_clock;

// Far above the script time limit: a tick or a script this long is a hang,
// not a slow machine.
constexpr auto hangtick = std::chrono::seconds(5);
constexpr auto hangscript = std::chrono::seconds(30);

inline double threadcpums() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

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
// printed and each tick's time.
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
    double worstcpu = 0;
    int worstseed = 0;
    Clock::duration slowest{};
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
      const auto scriptstart = Clock::now();
      for (int t = 0; t < ticks; ++t) {
        const auto start = Clock::now();
        const double cpu = threadcpums();
        run.runticks(1);
        const double tookcpu = threadcpums() - cpu;
        if (only) std::printf("tick %d: %.1f ms\n", t, tookcpu);
        if (tookcpu > worstcpu) {
          worstcpu = tookcpu;
          worstseed = seed;
        }
        ASSERT_LT(Clock::now() - start, hangtick) << "script seed " << seed << " hung in tick " << t;
        takecloserequest();
      }
      const auto took = Clock::now() - scriptstart;
      slowest = std::max(slowest, took);
      ASSERT_LT(took, hangscript) << "script seed " << seed << " took too long";
      EXPECT_GE(run.ticks() - before, ticks) << "seed " << seed;
      run.beforetick = nullptr;
    }
    mv.rooms[hall].skript = hallscript;
    std::printf("worst tick: %.1f ms processor time (script seed %d); slowest script %.1f s; %lld log lines\n",
                worstcpu, worstseed, std::chrono::duration<double>(slowest).count(), lines);
  }
  gameinstancelock().release();
  zipmaster().reset();
  setlogsink(nullptr);
  audio::shutdown();
}

}  // namespace qv::test
