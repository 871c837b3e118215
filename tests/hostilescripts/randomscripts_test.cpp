// Random scripts as a careless or hostile game author writes them, run as the
// first cutscene (with two more scripts it may call as functions or scenes) on
// the fixture game, headless, with random input: every run ends within its
// ticks, and no tick hangs. Under the sanitizers any undefined behaviour, bad
// access or leak ends the test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
#include "gameloop/tickdriver.h"
#include "gameloop/readgamedat.h"
#include "media/timerspeed.h"
#include "platform/audio.h"
#include "platform/zip.h"
#include "randomscript.h"
#include "script/commandexecutor.h"
#include "support/builtgame.h"
#include "support/testhost.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int scripts = 1000;
constexpr int ticksperscript = 60;
// Far above the script time limit: a tick this long is a hang, not a slow machine.
constexpr auto hang = std::chrono::seconds(5);

void setscript(const std::string& name, const std::string& text) {
  int slot = -1;
  for (int i = 1; i <= maxcutscenes; ++i) {
    if (mv.cutscenes[i].name == name || (slot == -1 && mv.cutscenes[i].name.empty())) slot = i;
    if (mv.cutscenes[i].name == name) break;
  }
  ASSERT_NE(slot, -1);
  mv.cutscenes[slot].name = name;
  mv.cutscenes[slot].skript = splitlines(text);
}

// Whatever a script left that keeps the next one from starting.
void unblock() {
  mv.textmode.intextscene = false;
  mv.textentry.active = false;
  mv.menuroomopen = false;
  mv.cutmode.incutscene = false;
  mv.waitcount = 0;
  takecloserequest();
}

TEST(RandomScripts, EveryRunEndsAndNoTickHangs) {
  if (!fs::exists(test::gamebuilderpath())) GTEST_SKIP() << "no game builder in this build";
  test::BuiltGame game("minimal");
  ASSERT_TRUE(game.ok()) << game.result().output;
  test::ScratchFolder folders;
  fs::create_directories(folders / "work");
  fs::create_directories(folders / "user/saves");
  audio::init(audio::Output::buffer);
  resetmainvars();
  takecloserequest();
  test::TestHost host;
  zipmaster().reset();
  settimerspeed(50);
  long long lines = 0;
  setlogsink([&lines](const std::string&) { ++lines; });
  mv.exepath = game.data().parent_path().string();
  mv.temppath = (folders / "work").string();
  mv.userpath = (folders / "user").string();
  mv.screenwidth = 320;
  mv.screenheight = 200;
  mv.gametitle = "qvtest-randomscripts-" + std::to_string(::getpid());
  mv.gamestate = "prepreloading";
  {
    TickDriver run(1);
    ASSERT_TRUE(run.rununtil([] { return mv.gamestate == "ingame"; }, 200)) << mv.gamestate;
    Clock::duration worst{};
    int worstseed = 0;
    for (int seed = 1; seed <= scripts; ++seed) {
      test::RandomScript random(static_cast<unsigned>(seed));
      for (const char* name : {"rnd0", "rnd1", "rnd2"}) setscript(name, random.script(30));
      unblock();
      docommand("cutscene(rnd0)");
      run.beforetick = [&random](int) {
        const int x = random.pick(400) - 40, y = random.pick(280) - 40;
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
      for (int t = 0; t < ticksperscript; ++t) {
        const auto start = Clock::now();
        run.runticks(1);
        const auto took = Clock::now() - start;
        if (took > worst) {
          worst = took;
          worstseed = seed;
        }
        ASSERT_LT(took, hang) << "script seed " << seed << " hung in tick " << t;
        takecloserequest();
      }
      EXPECT_GE(run.ticks() - before, ticksperscript) << "seed " << seed;
      run.beforetick = nullptr;
    }
    std::printf("worst tick: %.1f ms (script seed %d), %lld log lines\n",
                std::chrono::duration<double, std::milli>(worst).count(), worstseed, lines);
  }
  gameinstancelock().release();
  zipmaster().reset();
  setlogsink(nullptr);
  audio::shutdown();
}

}  // namespace
}  // namespace qv
