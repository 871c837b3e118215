// processgame: the start-up states, the steps that end a tick (movie wait,
// developer pause, catch-up limiter, built-in menu), the transition countdown
// and the deferred close.
#include "gameloop/processing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/scratchfolder.h"
#include "gameloop/instancecheck.h"
#include "gameloop/startupstates.h"
#include "gameloop/tickdriver.h"
#include "platform/imagelist.h"
#include "loopfixture.h"

using namespace qv;
using qv::test::ScratchFolder;
using namespace qv::testing;

namespace {

class Processing : public LoopTest {};

// Ticks of a burst that got past the limiter, seen by the double-click
// countdown that runs right after it.
int burst(int ticks) {
  mv.doubleclicktime = 1000;
  for (int i = 0; i < ticks; ++i) processtick();
  return 1000 - mv.doubleclicktime;
}

TEST_F(Processing, CatchUpLimiterCutsBurstsWithinOneClockReading) {
  struct Case {
    double speed;
    std::vector<int> ran;
  } cases[] = {
      {50, {3, 2, 2}},  // the first burst starts from a counter of 0
      {50.9, {3, 2, 2}},
      {51, {8, 8, 8}},
      {10000, {8, 8, 8}},
  };
  for (const Case& c : cases) {
    SetUp();
    mv.gamespeed = c.speed / 50;  // so that the tick's speed rule keeps it
    settimerspeed(c.speed);
    std::vector<int> ran;
    for (int b = 0; b < 3; ++b) {
      clock.advance(0.02 / 86400);  // the clock moves between bursts only
      ran.push_back(burst(8));
    }
    EXPECT_EQ(ran, c.ran) << c.speed;
  }
}

TEST_F(Processing, LimiterReadsTheClockInWholeMilliseconds) {
  // Readings that differ by less than a millisecond count as a standing clock.
  const double base = clock.now();
  auto at = [&](double ms) {
    clock.set(base + ms / 86400000);
    return burst(1);
  };
  std::vector<int> ran;
  for (double ms : {0.1, 0.2, 0.3, 0.4, 1.0}) ran.push_back(at(ms));
  EXPECT_EQ(ran, (std::vector<int>{1, 1, 1, 0, 1}));
  // A clock that moves with the ticks never limits.
  for (int i = 0; i < 8; ++i) tick();
  EXPECT_EQ(mv.sameclockticks, 0);
}

TEST_F(Processing, MovieWaitHoldsEveryStepUntilItsEndHasPassed) {
  mv.timewait = true;
  mv.timewaitend = clock.now() + 0.1 / 86400;  // 100 ms
  mv.doubleclicktime = 100;
  mv.consolekeyheld = true;
  mv.tickcount = 9;  // the editor link's tick comes inside the wait
  mv.exepath = "/nonexistent-folder-of-the-test";
  tick(5);  // up to and including the end time
  EXPECT_TRUE(mv.timewait);
  EXPECT_EQ(mv.doubleclicktime, 100);
  EXPECT_EQ(mv.consolekeytime, 0);
  EXPECT_FALSE(logged("nonexistent"));
  tick();
  EXPECT_FALSE(mv.timewait);
  EXPECT_EQ(mv.doubleclicktime, 99);
  EXPECT_EQ(mv.consolekeytime, 1);
}

TEST_F(Processing, DeveloperPauseStillAnimatesTheCursorAndCountsTheConsoleKey) {
  mv.devpause = true;
  mv.consolekeyheld = true;
  mv.mousestate.animspeed[10] = 5;
  mv.doubleclicktime = 100;
  mainscript({mark("m")});
  tick(3);
  EXPECT_EQ(mv.consolekeytime, 3);
  EXPECT_EQ(mv.mousestate.ani_step[10], 3);
  EXPECT_EQ(mv.doubleclicktime, 100);
  EXPECT_EQ(journal(), "");
  mv.consolekeyheld = false;
  tick();
  EXPECT_EQ(mv.consolekeytime, 0);
  mv.developermode = true;
  mv.consolekeyheld = true;
  tick();
  EXPECT_EQ(mv.consolekeytime, 0);  // the key handlers count it in developer mode
}

TEST_F(Processing, BuiltInMenuFreezesTheWorldButNotTheTransitionOrPanels) {
  mv.builtinmenu = true;
  mv.menufadein = true;  // else its fade closes it on the first tick
  mv.doubleclicktime = 10;
  mv.transitioncount = 4;
  mainscript({mark("m")});
  mv.loop1list = {mark("l1")};
  mv.eventqueue = {mark("q")};
  mv.timerslots[1] = mark("t");
  mv.timercounts[1] = 1;
  mv.resetverb = true;
  mv.mousestate.currentbefehl = 3;
  tick(2);
  EXPECT_EQ(journal(), "");
  EXPECT_EQ(mv.doubleclicktime, 8);
  EXPECT_EQ(mv.transitioncount, 2);
  EXPECT_EQ(mv.mousestate.currentbefehl, 3);
  mv.builtinmenu = false;
  tick();
  EXPECT_EQ(journal(), "t,m,q,l1,");
  EXPECT_EQ(mv.mousestate.currentbefehl, 1);
}

TEST_F(Processing, TransitionFromEmptyScreenToPendingActionAndFadeIn) {
  // As after a fade-out reached "leer": the action runs four ticks later, and
  // the room it loads sets the countdown to 6, one tick before the fade-in.
  mv.fadestate = FadeState::leer;
  mv.transitionstyle = 1;  // a fade-in that lasts longer than a tick
  mv.transitioncount = 5;
  mv.pendingaction = "loadroom (hall)";
  int loadedon = 0;
  int ticks = 0;
  settrace([&](std::string_view k) {
    if (k != "loadroom") return;
    loadedon = ticks;
    mv.transitioncount = 6;
  });
  std::vector<FadeState> states;
  for (ticks = 1; ticks <= 6; ++ticks) {
    tick();
    states.push_back(mv.fadestate);
  }
  EXPECT_EQ(loadedon, 4);
  using enum FadeState;
  EXPECT_EQ(states, (std::vector<FadeState>{leer, leer, leer, leer, fadein, fadein}));
  EXPECT_EQ(mv.transitioncount, 0);
}

TEST_F(Processing, EditorLinkRunsOnTickCountTenAndItsCloseWaitsForTheEndOfTheTick) {
  ScratchFolder folder;
  mv.exepath = folder.path();
  mainscript({mark("m")});
  folder.write("twowhales", "");
  mv.tickcount = 8;
  tick();  // tickcount 9
  EXPECT_FALSE(closerequested());
  clearjournal();
  tick();  // tickcount 10
  EXPECT_TRUE(closerequested());
  EXPECT_EQ(mv.gamestate, GameState::ingame);
  EXPECT_EQ(journal(), "m,");  // the tick ran to its end
  EXPECT_TRUE(folder.names().empty());
  EXPECT_EQ(takecloserequest(), CloseKind::normal);
}

TEST_F(Processing, StatesBeforeInGameRunNoStep) {
  mainscript({mark("m")});
  mv.doubleclicktime = 5;
  for (GameState state : {GameState::preloading, GameState::isloading, GameState::loadingdone,
                          GameState::closing}) {
    mv.gamestate = state;
    tick();
    EXPECT_EQ(mv.gamestate, state);
  }
  EXPECT_EQ(journal(), "");
  EXPECT_EQ(mv.doubleclicktime, 5);
}

TEST_F(Processing, WithNoGameTheLoaderClosesInsteadOfStayingInIsloading) {
  mv.gamestate = GameState::loading;
  tick();  // the real loader, finding no game.dat
  EXPECT_EQ(mv.gamestate, GameState::isloading);
  EXPECT_TRUE(mv.gamerefused);
  EXPECT_EQ(takecloserequest(), CloseKind::normal);
}

class StartUp : public LoopTest {
 protected:
  void SetUp() override {
    LoopTest::SetUp();
    mv.gamestate = GameState::prepreloading;
    mv.gametitle = "qvtest-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  void TearDown() override {
    gameinstancelock().release();
    LoopTest::TearDown();
  }
};

// The loading picture, once faded out, is gone from the image list.
TEST_F(StartUp, FromFirstTickToInGameWithAndWithoutLoadingImage) {
  for (bool image : {false, true}) {
    SetUp();
    int loads = 0;
    setgameloader([&] {
      ++loads;
      EXPECT_EQ(mv.gamestate, GameState::isloading);
      mv.gamestate = GameState::loadingdone;
    });
    const int picture = image ? imagelist().add(Image(4, 4), "sys_loading", false) : -1;
    mv.loadingimage.id = picture;
    TickDriver run(1);
    // With no loading image the first tick moves on; with one it waits for
    // the frame that draws it.
    run.frame();  // the first tick comes with the second frame
    EXPECT_EQ(mv.gamestate, GameState::prepreloading);
    EXPECT_EQ(mv.loadingimagedrawn, image);
    run.frame();
    EXPECT_EQ(mv.gamestate, GameState::preloading);
    EXPECT_TRUE(gameinstancelock().held());
    int frames = 0;
    while (mv.gamestate == GameState::preloading) {
      run.frame();
      ++frames;
    }
    EXPECT_EQ(frames, 25) << image;
    EXPECT_EQ(mv.loadingalpha, 250);
    EXPECT_TRUE(run.rununtil([] { return mv.gamestate == GameState::ingame; }, 100));
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(mv.loadingalpha, 0);
    EXPECT_EQ(mv.loadingimage.id, -1);
    if (image) {
      EXPECT_EQ(imagelist().item(picture), nullptr);
    }
    gameinstancelock().release();
  }
}

TEST_F(StartUp, SecondCopyOfTheSameGameClosesItsOwnWindow) {
  InstanceLock first;
  std::string error;
  ASSERT_EQ(first.acquire(mv.gametitle, error), InstanceLock::Result::taken) << error;
  TickDriver run(1);
  run.runticks(1);
  EXPECT_TRUE(run.closed());
  EXPECT_EQ(mv.gamestate, GameState::closing);
  EXPECT_TRUE(first.held());
  EXPECT_FALSE(gameinstancelock().held());
}

TEST(FrameState, NothingMovesWhileACutsceneIsSkipped) {
  resetmainvars();
  mv.gamestate = GameState::preloading;
  mv.cutmode.jumpover = true;
  framestatestep();
  EXPECT_EQ(mv.loadingalpha, 0);
  mv.cutmode.jumpover = false;
  framestatestep();
  EXPECT_EQ(mv.loadingalpha, 10);
}

}  // namespace
