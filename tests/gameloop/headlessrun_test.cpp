// A stand-in loader's game run headless from the start-up to "ingame" and
// through its first cutscene, drawing random numbers: two runs with the same
// seed end in the same state, another seed in another.
#include <gtest/gtest.h>
#include <unistd.h>

#include "gamedata/random.h"
#include "gameloop/instancecheck.h"
#include "gameloop/tickdriver.h"
#include "loopfixture.h"

using namespace qv;
using namespace qv::testing;

namespace {

// As the loader leaves the game: scripts read, the first cutscene about to run.
void loadfixturegame() {
  mv.cutscenes[1].name = "intro";
  mv.cutscenes[1].skript = {
      "randomnum(a;1000) setnum(steps;+1)",
      "wait(0.1)",
      "randomnum(b;1000) setnum(steps;+1) wait(0.02)",
      "setstring(done;yes)",
  };
  Rfunction& f = mv.functionslots[1];  // a function that draws every tick
  f.scriptname = "dice";
  f.scriptpart = {"randomnum(r;6) setnum(sum;+[r])"};
  f.loopcount = -1;
  mv.cursorcols.fill(1);
  mv.firstcutscene = "intro";
  mv.cutmode.incutscene = true;
  mv.cutmode.name_of_scene = "intro";
  mv.cutmode.position = {0, 1};
  mv.fadestate = FadeState::leer;
  mv.gamestate = GameState::loadingdone;
}

// The state the run leaves, including where the random generator stands.
std::string finalstate(const TickDriver& run) {
  std::string s = "ticks " + std::to_string(run.ticks()) + " tickcount " +
                  std::to_string(mv.tickcount) + " parity " + std::to_string(mv.frameparity) +
                  " incut " + std::to_string(mv.cutmode.incutscene) + "\n";
  for (const Rgameint& v : mv.gameints)
    if (!v.name.empty()) s += v.name + "=" + std::to_string(v.wert) + "/" + v.text + "\n";
  s += "next random " + std::to_string(randomint(1 << 30));
  return s;
}

class HeadlessRun : public LoopTest {
 protected:
  void TearDown() override {
    gameinstancelock().release();
    LoopTest::TearDown();
  }
  std::string play(unsigned seed) {
    SetUp();
    setgameclock(nullptr);  // the driver brings its own clock
    mv.gamestate = GameState::prepreloading;
    mv.gametitle = "qvtest-headless-" + std::to_string(::getpid());
    setgameloader(loadfixturegame);
    TickDriver run(seed);
    EXPECT_TRUE(run.rununtil([] { return mv.gamestate == GameState::ingame; }, 200));
    EXPECT_TRUE(mv.cutmode.incutscene);
    EXPECT_TRUE(run.rununtil([] { return !mv.cutmode.incutscene; }, 200));
    run.runticks(10);
    EXPECT_FALSE(run.closed());
    gameinstancelock().release();
    return finalstate(run);
  }
};

TEST_F(HeadlessRun, SameSeedSameGame) {
  const std::string first = play(7);
  EXPECT_NE(first.find("done=0/yes"), std::string::npos) << first;
  EXPECT_NE(first.find("steps=2/"), std::string::npos) << first;
  EXPECT_EQ(play(7), first);
  EXPECT_NE(play(8), first);
}

}  // namespace
