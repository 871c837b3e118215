// The script sources of a tick: their order, how many statements each runs,
// the waits and what holds each source back, the ends of cutscenes, mini
// cutscenes and functions, and the statement budget.
#include "gameloop/scriptsources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "gamedata/limits.h"
#include "loopfixture.h"
#include "script/statementfetcher.h"

using namespace qv;
using namespace qv::testing;

namespace {

class Sources : public LoopTest {
 protected:
  // The tick on which the mark first appears in the journal, 0 for never.
  int tickof(const std::string& m, int ticks) {
    for (int t = 1; t <= ticks; ++t) {
      tick();
      if (journal().find(m + ",") != std::string::npos) return t;
    }
    return 0;
  }
};

TEST_F(Sources, EverySourceHasItsTurnInTheFixedOrder) {
  mainscript({mark("mai")});
  mv.timerslots[7] = mark("timer");
  mv.timercounts[7] = 1;
  mv.enterexitqueue = {mark("obo")};
  function(2, {mark("obf2")}, 0);
  function(1, {mark("obf1")}, 0);
  mv.eventqueue = {mark("obj")};
  mv.loop1list = {mark("ob2")};
  mv.loop2list = {mark("ob3")};
  tick();
  EXPECT_EQ(journal(), "timer,mai,obo,obf1,obf2,obj,ob2,ob3,");
  clearjournal();
  tick();
  EXPECT_EQ(journal(), "mai,ob2,ob3,");  // the timer, queues and functions are used up

  // The cutscene comes after the main script, which it then holds back.
  SetUp();
  mainscript({mark("mai")});
  cutscene({mark("cut")});
  mv.loop1list = {mark("ob2")};
  mv.enterexitqueue = {mark("obo")};
  tick();
  EXPECT_EQ(journal(), "cut,obo,ob2,");
  EXPECT_FALSE(mv.cutmode.incutscene);
  clearjournal();
  tick();
  EXPECT_EQ(journal(), "mai,ob2,");
}

TEST_F(Sources, WaitsResumeOnTheRightTick) {
  // A wait of 2 ticks starts to count down in the tick that set it, so the
  // statement after it runs two ticks later.
  const std::vector<std::string> script = {mark("a"), "wait(0.04)", mark("b")};
  struct Case {
    const char* source;
    std::function<void()> setup;
  } cases[] = {
      {"main script", [&] { mainscript(script); }},
      {"cutscene", [&] { cutscene(script); }},
      {"function", [&] { function(4, script); }},
      {"loop1", [&] { mv.loop1list = script; }},
      {"loop2", [&] { mv.loop2list = script; }},
      {"event queue in a text scene",
       [&] {
         mv.eventqueue = script;
         mv.textmode.intextscene = true;
         mv.textmode.notalk = true;
         mv.textmode.phase = 2;
       }},
      {"event queue in a mini-cutscene",
       [&] {
         mv.eventqueue = script;
         mv.cutmode.incutscene = true;
         mv.cutmode.fakecut = true;
       }},
  };
  for (const Case& c : cases) {
    SetUp();
    c.setup();
    EXPECT_EQ(tickof("b", 5), 3) << c.source;
    EXPECT_NE(journal().find("a,b,"), std::string::npos) << c.source << ": " << journal();
  }
}

TEST_F(Sources, EventQueueAndEnterExitQueueIgnoreWaitsOutsideTextScenesAndMiniCutscenes) {
  mv.eventqueue = {mark("a") + "wait(1)" + mark("b")};
  mv.enterexitqueue = {mark("c") + "wait(1)" + mark("d")};
  tick();
  EXPECT_EQ(journal(), "c,d,a,b,");
}

TEST_F(Sources, MainScriptRunsWholeFromTheTopEveryTick) {
  mainscript({mark("1") + mark("2"), mark("3")});
  tick(2);
  EXPECT_EQ(journal(), "1,2,3,1,2,3,");
  EXPECT_EQ(mv.maincursor.line, 0);
  EXPECT_EQ(mv.maincursor.col, 1);
}

TEST_F(Sources, MainScriptHeldBack) {
  struct Case {
    const char* why;
    std::function<void()> hold;
  } cases[] = {
      {"empty screen", [] { mv.fadestate = FadeState::leer; }},
      {"text scene", [] { mv.textmode.intextscene = true; }},
      {"menu room", [] { mv.menuroomopen = true; }},
      {"text entry", [] { mv.textentry.active = true; }},
      {"waiting", [] { mv.waitmainscript = 2; }},
      {"waiting for a walk", [] { mv.waitmainscript = -1; }},
  };
  for (const Case& c : cases) {
    SetUp();
    mainscript({mark("m")});
    c.hold();
    tick();
    EXPECT_EQ(journal(), "") << c.why;
  }
  EXPECT_EQ(mv.waitmainscript, -1);  // only a walk's end releases it
}

TEST_F(Sources, TimersStandStillInCutscenesTextScenesTransitionsAndTheMenuRoom) {
  struct Case {
    const char* why;
    std::function<void()> hold;
  } cases[] = {
      {"cutscene", [] { cutscene({"wait(1)"}); }},
      {"text scene", [] { mv.textmode.intextscene = true; }},
      {"fading out", [] { mv.fadestate = FadeState::fadeout; mv.transitionstyle = 1; mv.fadevalue = 255; }},
      {"fading in", [] { mv.fadestate = FadeState::fadein; mv.transitionstyle = 1; }},
      {"menu room", [] { mv.menuroomopen = true; }},
  };
  for (const Case& c : cases) {
    SetUp();
    mv.timerslots[1] = mark("t");
    mv.timercounts[1] = 2;
    c.hold();
    tick(3);
    EXPECT_EQ(mv.timercounts[1], 2) << c.why;
  }
  SetUp();
  mv.timerslots[1] = mark("t");
  mv.timercounts[1] = 2;
  EXPECT_EQ(tickof("t", 3), 2);
  EXPECT_EQ(mv.timerslots[1], "");
}

TEST_F(Sources, VideoEndStopsTheVideoWhenTheCountReachesOne) {
  int stoppedon = 0, ticks = 0;
  settrace([&](std::string_view k) {
    if (k == "stopavi") stoppedon = ticks;
  });
  mv.videoticks = 3;
  for (ticks = 1; ticks <= 4; ++ticks) tick();
  EXPECT_EQ(stoppedon, 2);
  EXPECT_EQ(mv.videoticks, 0);
}

TEST_F(Sources, FunctionLoopCounts) {
  struct Case {
    int loopcount;
    int runs;
    bool freed;
  } cases[] = {{0, 1, true}, {1, 1, true}, {2, 2, true}, {-1, 5, false}};
  for (const Case& c : cases) {
    SetUp();
    function(5, {"setnum(runs;+1)"}, c.loopcount);
    tick(5);
    EXPECT_EQ(num("runs"), c.runs) << c.loopcount;
    EXPECT_EQ(mv.functionslots[5].scriptname.empty(), c.freed) << c.loopcount;
  }
}

TEST_F(Sources, FunctionsRunInSlotOrderAndAFinishedOneIsFreedAtOnce) {
  function(4, {mark("4")}, 0);
  function(3, {mark("3a"), mark("3b")}, 0);
  function(1, {mark("1"), "wait(0.02)", mark("1b")}, 0);
  int freedbefore4 = -1;
  settrace([&](std::string_view) {
    if (mv.infunction && mv.currentfunction == 4)
      freedbefore4 = mv.functionslots[3].scriptname.empty();
  });
  tick();
  EXPECT_EQ(journal(), "1,3a,3b,4,");
  EXPECT_EQ(freedbefore4, 1);
  EXPECT_EQ(mv.functionslots[1].warten, 0);  // counted down in the same tick
  tick();
  EXPECT_EQ(journal(), "1,3a,3b,4,1b,");
}

TEST_F(Sources, BreakEndsTheRunOfItsSource) {
  // Stands in for "break" in the three sources that run on after a statement.
  settrace([](std::string_view k) {
    if (k != "break") return;
    if (mv.infunction)
      rewindcursor(functioncursor(mv.currentfunction));
    else if (mv.inloop1)
      rewindcursor(loop1source.cursor);
    mv.currentstatement = std::string(endstatement);
  });
  mainscript({mark("m1"), "break()", mark("m2")});
  mv.loop1list = {mark("l1") + "break()" + mark("l2")};
  function(1, {mark("f1"), "break()", mark("f2")}, 2);
  tick(3);
  EXPECT_EQ(journal(), "m1,f1,l1,m1,f1,l1,m1,l1,");  // the function's two runs used up
  EXPECT_TRUE(mv.functionslots[1].scriptname.empty());
}

TEST_F(Sources, Loop2AndLoop2StyleFunctionsHeldBackRestartWhenReleased) {
  mv.loop2list = {mark("x"), "wait(0.02)", mark("y")};
  function(6, {mark("fx"), "wait(0.02)", mark("fy")});
  mv.functionslots[6].loop2style = true;
  tick();
  EXPECT_EQ(journal(), "fx,x,");
  mv.menuroomopen = true;
  tick(3);
  EXPECT_EQ(journal(), "fx,x,");
  mv.menuroomopen = false;
  clearjournal();
  tick();
  EXPECT_EQ(journal(), "fx,x,");  // from their starts again

  // A text entry holds them where they are.
  SetUp();
  mv.loop2list = {mark("x"), "wait(0.02)", mark("y")};
  tick();
  mv.textentry.active = true;
  tick(2);
  mv.textentry.active = false;
  tick();
  EXPECT_EQ(journal(), "x,y,");
}

TEST_F(Sources, HeldLoop2StyleFunctionLosesNoStatement) {
  cutscene({"wait(0.1)"});
  function(2, {mark("a"), mark("b")}, 0);
  mv.functionslots[2].loop2style = true;
  tick(3);
  EXPECT_EQ(journal(), "");
  mv.cutmode.incutscene = false;
  tick();
  EXPECT_EQ(journal(), "a,b,");
}

TEST_F(Sources, CutsceneWaitsWhileSomeoneTalks) {
  cutscene({mark("c")});
  mv.roomchars[5].speaktime = 3;
  tick();
  EXPECT_EQ(journal(), "");
  mv.roomchars[5].speaktime = 0;
  tick();
  EXPECT_EQ(journal(), "c,");
}

TEST_F(Sources, EndOfACutsceneRefreshesTheHoverAndAfterASkipRunsWhatItDeferred) {
  std::vector<std::string> ran;
  settrace([&](std::string_view k) { ran.emplace_back(k); });
  cutscene({mark("c")});
  mv.cutmode.jumpover = true;
  mv.cutmode.lastmusic = "playmusic(theme)";
  mv.cutmode.lastroom = "loadroom(hall)";
  mv.transitionstyle = 1;  // the deferred room load only starts its fade-out this tick
  settimerspeed(10000);
  tick();
  EXPECT_FALSE(mv.cutmode.incutscene);
  EXPECT_FALSE(mv.cutmode.jumpover);
  EXPECT_EQ(timerspeed(), 50);
  EXPECT_EQ(ran, (std::vector<std::string>{"setstring", "playmusic", "loadroom"}));
  EXPECT_EQ(mv.cutmode.lastmusic, "");
  EXPECT_EQ(mv.cutmode.lastroom, "");
  EXPECT_EQ(mv.lastmousetarget, "walk");  // the hover ran again, over free floor
}

TEST_F(Sources, CutsceneOfNoKnownNameEndsInsteadOfLockingThePlayerOut) {
  cutscene({mark("c")});
  mv.cutmode.name_of_scene = "missing";
  tick();
  EXPECT_FALSE(mv.cutmode.incutscene);
  EXPECT_TRUE(logged("Cutscene missing not found"));
  EXPECT_EQ(journal(), "");
}

TEST_F(Sources, MiniCutsceneEndsWithItsEventQueue) {
  mv.cutmode.incutscene = true;
  mv.cutmode.fakecut = true;
  mv.eventqueue = {mark("a"), "wait(0.02)", mark("b")};
  tick();
  EXPECT_TRUE(mv.cutmode.incutscene);
  tick();
  EXPECT_FALSE(mv.cutmode.incutscene);
  EXPECT_FALSE(mv.cutmode.fakecut);
  EXPECT_EQ(journal(), "a,b,");

  // A skipped one returns to the slow-motion speed and runs what it deferred.
  SetUp();
  std::vector<std::string> ran;
  settrace([&](std::string_view k) { ran.emplace_back(k); });
  mv.cutmode.incutscene = true;
  mv.cutmode.fakecut = true;
  mv.cutmode.jumpover = true;
  mv.cutmode.lastroom = "loadroom(yard)";
  mv.effects.slowmotion_on = true;
  mv.effects.slowmotion_rate = 102;
  mv.effects.slowmotion_current = 102;
  settimerspeed(10000);
  tick();
  EXPECT_FALSE(mv.cutmode.incutscene);
  EXPECT_DOUBLE_EQ(timerspeed(), 20);
  EXPECT_EQ(ran, (std::vector<std::string>{"loadroom"}));
}

TEST_F(Sources, ABlockThatQueuesItselfCannotHangTheTick) {
  // Stands in for a click command whose block clicks the same thing again.
  settrace([](std::string_view k) {
    if (k == "playsound") mv.eventqueue.push_back("playsound(again)");
  });
  mv.eventqueue = {"playsound(again)"};
  mv.loop1list = {mark("l")};
  tick();
  EXPECT_TRUE(logged("Script source obj ran 10000 statements in one tick"));
  EXPECT_EQ(journal(), "l,");  // the tick went on with the later sources
  EXPECT_EQ(mv.eventqueue.size(), 1u);
}

TEST_F(Sources, ARunawaySourceStopsAtTheTickWorkAndItsMessageIsCounted) {
  int played = 0;
  settrace([&played](std::string_view k) {
    if (k != "playsound") return;
    ++played;
    mv.eventqueue.push_back("playsound(again)");
  });
  const long long saved = limits().scriptwork;
  limits().scriptwork = 500;
  mv.eventqueue = {"playsound(again)"};
  mv.loop1list = {mark("l")};
  for (int t = 0; t < 30; ++t) tick();
  limits().scriptwork = saved;
  // Each tick the queue ran the tick's work and the few statements a source
  // still gets past it, however long they took; the later source still ran.
  // The statements' text counts towards the work too, so a tick runs somewhat
  // fewer than 500 of them, but the same number every tick.
  EXPECT_EQ(played % 30, 0);
  EXPECT_LE(played, 30 * (500 + statementsaftertime));
  EXPECT_GE(played, 30 * (400 + statementsaftertime));
  EXPECT_EQ(journal().substr(0, 4), "l,l,");
  const auto count = [](const std::string& text) {
    return std::count_if(mv.konsole.liste.begin(), mv.konsole.liste.end(),
                         [&text](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  const std::string message =
      "Scripts ran the work of 500 statements in one tick without waiting; the source running goes on in the next "
      "tick.";
  EXPECT_EQ(count(message), 2);  // once, then "(repeated 10 times)"
  EXPECT_TRUE(logged(message + " (repeated 10 times)"));
}

// A script of 101 statements whose first counts its passes and whose last is then.
std::vector<std::string> pass(const std::string& then) {
  std::vector<std::string> lines = {"setnum(n;+1)"};
  lines.insert(lines.end(), 99, "setnum(x;+1)");
  lines.push_back(then);
  return lines;
}

TEST_F(Sources, FunctionsThatStartFunctionsSpendTheTickWorkAndGoOnInLaterTicks) {
  // "function" runs the function at once, and one that starts itself again (or
  // one that starts another that starts it back) nests to the nesting limit
  // with its whole script at each level. Those runs spend the tick's work like
  // any source's statements: once it is done they stop where they are, the
  // statement that started them goes on, and the function step takes them up
  // in the next tick.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::vector<std::string>>> scripts;
  } cases[] = {
      {"itself", {{"work", pass("function(work;-1)")}}},
      {"each other", {{"ping", pass("function(pong;-1)")}, {"pong", pass("function(ping;-1)")}}},
  };
  const long long saved = limits().scriptwork;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    limits().scriptwork = 500;
    int slot = 3;
    for (const auto& [name, lines] : c.scripts) {
      mv.cutscenes[slot].name = name;
      mv.cutscenes[slot++].skript = lines;
    }
    cutscene({"function(" + c.scripts[0].first + ";-1)", mark("after")});
    std::vector<int> passes = {0};
    for (int t = 0; t < 10; ++t) {
      tick();
      passes.push_back(num("n"));
    }
    limits().scriptwork = saved;
    EXPECT_EQ(journal(), "after,");
    EXPECT_TRUE(logged("Scripts ran the work of 500 statements in one tick"));
    EXPECT_FALSE(logged("nested more than"));
    // The tick's work, and past it the few statements each running source
    // still gets (the cutscene and one or two function slots), in passes.
    const int most = (500 + 3 * statementsaftertime) / 101 + 1;
    for (int t = 1; t <= 10; ++t) {
      EXPECT_GE(passes[t] - passes[t - 1], 1) << "tick " << t;
      EXPECT_LE(passes[t] - passes[t - 1], most) << "tick " << t;
    }
  }
}

TEST_F(Sources, LoopsRunEvenInCutscenesButNotOnAnEmptyScreen) {
  cutscene({"wait(1)"});
  mv.loop1list = {mark("l1")};
  mv.loop2list = {mark("l2")};
  tick();
  EXPECT_EQ(journal(), "l1,");
  mv.fadestate = FadeState::leer;
  tick();
  EXPECT_EQ(journal(), "l1,");
}

}  // namespace

TEST_F(Sources, ALoopNamingAMissingFunctionLogsItOnce) {
  mv.loop1list = {"function(ghost;*)"};
  mv.loop2list = {"function(ghost)function(spook)"};
  tick(5);
  int ghost = 0, spook = 0;
  for (const std::string& line : mv.konsole.liste) {
    ghost += line.find("Function ghost not started") != std::string::npos;
    spook += line.find("Function spook not started") != std::string::npos;
  }
  EXPECT_EQ(ghost, 1);
  EXPECT_EQ(spook, 1);
}
