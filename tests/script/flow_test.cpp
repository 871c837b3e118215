// Flow commands: timers, functions, break, verbs, simulated clicks, text entry,
// the movie wait, quit, the menu key, save slots and restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/scratchfolder.h"
#include "gamedata/clock.h"
#include "gamedata/closerequest.h"
#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "script/functionruns.h"
#include "scriptfixture.h"

using namespace qv;
using qv::test::ScratchFolder;
using namespace qv::testing;

namespace {

class Flow : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
  }
  void TearDown() override {
    ScriptTest::TearDown();
  }

  // Script k named name: the cutscene table holds every script.
  static void script(int k, const std::string& name, std::vector<std::string> lines) {
    mv.cutscenes[k].name = name;
    mv.cutscenes[k].skript = std::move(lines);
  }
  static int number(const std::string& name) {
    for (int i = 1; i <= maxgameints; ++i)
      if (mv.gameints[i].name == name) return mv.gameints[i].wert;
    return 0;
  }
  static bool logged(const std::string& part) {
    for (const std::string& line : messages())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
};

// ---- Waiting ---------------------------------------------------------------

TEST_F(Flow, WaitAndMovieWait) {
  mv.gameints[1] = {"t", false, "", 2, 2.0};
  const std::pair<const char*, int> waits[] = {
      {"wait(1.5)", 75}, {"wait(0,25)", 12}, {"wait([t])", 100}, {"wait(0)", 0}, {"WAIT (1)", 50}};
  for (const auto& [statement, ticks] : waits) {
    mv.waitcount = -7;
    docommand(statement);
    EXPECT_EQ(mv.waitcount, ticks) << statement;
  }

  FixedClock clock(1000.0);
  setgameclock(&clock);
  docommand("moviewait(2)");
  setgameclock(nullptr);
  EXPECT_TRUE(mv.timewait);
  EXPECT_DOUBLE_EQ(mv.timewaitend, 1000.0 + 2.0 / 86400.0);
  for (int counter : {mv.waitcount, mv.waitmainscript, mv.waitloop1, mv.waitloop2})
    EXPECT_EQ(counter, 2);
}

// ---- Timers ----------------------------------------------------------------

TEST_F(Flow, TimerDefersTheNextStatementOfItsSource) {
  mv.eventqueue = {"timer(2)playsound(x)next(1)timer(1)a(1)timer(0)b(2)timer(-3)c(3)timer(1)"};
  EXPECT_EQ(fetch("obj", 1)[0], "timer(2)");
  docommand("timer(2)");
  // The source goes on at once with the statement after the deferred one.
  EXPECT_EQ(fetch("obj", 1)[0], "next(1)");
  for (int i = 0; i < 4; ++i) docommand(fetch("obj", 1)[0]);

  const std::pair<const char*, int> slots[] = {
      {"playsound(x)", 100}, {"a(1)", 50}, {"b(2)", 1}, {"c(3)", 1}, {"\"end\"", 50}};
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(mv.timerslots[k], slots[k - 1].first) << k;
    // A time of 0 or less still fires, after one tick.
    EXPECT_EQ(mv.timercounts[k], slots[k - 1].second) << k;
  }
  EXPECT_TRUE(mv.timerslots[6].empty());
}

TEST_F(Flow, TimerTakesItsStatementFromTheRunningSource) {
  mv.currentfunction = 4;
  mv.functionslots[4].scriptpart = {"f(1)"};
  mv.loop1list = {"l(1)"};
  mv.loop2list = {"m(1)"};
  mv.enterexitqueue = {"e(1)"};
  mainscript({"s(1)"});
  script(2, "intro", {"if_room(yard)x(1)k(1)"});
  mv.cutmode.name_of_scene = "intro";
  mv.cutmode.position = {0, 1};
  mv.eventqueue = {"if_room(hall)q(1)"};
  struct Case {
    bool* flag;
    const char* deferred;
  };
  const Case cases[] = {
      {&mv.infunction, "f(1)"},
      {&mv.inloop1, "l(1)"},
      {&mv.inloop2, "m(1)"},
      {&mv.inenterexit, "e(1)"},
      {&mv.inmainscript, "s(1)"},
      {&mv.incutscenescript, "k(1)"},  // the false condition is skipped now
      {nullptr, "q(1)"},
  };
  int k = 1;
  for (const Case& c : cases) {
    if (c.flag) *c.flag = true;
    docommand("timer(1)");
    if (c.flag) *c.flag = false;
    EXPECT_EQ(mv.timerslots[k++], c.deferred);
  }
}

TEST_F(Flow, TimerInTheEventQueueBesideACutsceneDefersTheCutscenesStatement) {
  // The event queue runs with no context flag: beside a cutscene its timer
  // takes the cutscene's next statement; only a minicut, which runs in the
  // queue itself, leaves it the queue's.
  script(2, "intro", {"c(1)d(2)"});
  mv.cutmode = {true, false, false, "", "", false, "intro", {0, 1}};
  mv.eventqueue = {"q(1)"};
  docommand("timer(1)");
  EXPECT_EQ(mv.timerslots[1], "c(1)");
  EXPECT_EQ(fetch("obj", 1)[0], "q(1)");

  mv.cutmode.fakecut = true;
  mv.eventqueue = {"r(1)"};
  docommand("timer(1)");
  EXPECT_EQ(mv.timerslots[2], "r(1)");
  EXPECT_EQ(fetch("cut", 1, 2)[0], "d(2)");
}

TEST_F(Flow, HundredAndFirstTimerIsRefusedAndItsStatementRunsNow) {
  for (int k = 1; k <= maxtimers; ++k) mv.timerslots[k] = "x(1)";
  mv.eventqueue = {"a(1)"};
  docommand("timer(1)");
  EXPECT_TRUE(logged("all 100 timers are in use"));
  EXPECT_EQ(fetch("obj", 1)[0], "a(1)");
}

// ---- Functions -------------------------------------------------------------

TEST_F(Flow, FunctionCountsRuns) {
  script(3, "blink", {"setnum(n;+1)"});
  struct Case {
    const char* statement;
    int loopcount;  // after the immediate run
    int runs;       // runs of the whole script in all, ticks included
  };
  const Case cases[] = {
      {"function(blink;0)", 0, 1},         {"function(blink)", 0, 1},
      {"function(blink;1)", 0, 1},         {"function(blink;2)", 1, 2},
      {"function(blink;3)", 2, 3},         {"function(Blink;*)", -1, 6},
      {"function(blink;infinite)", -1, 6}, {"function(blink;loop2)", -1, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    mv.functionslots = {};
    mv.gameints = {};
    docommand(c.statement);
    const Rfunction& f = mv.functionslots[1];
    EXPECT_EQ(f.loopcount, c.loopcount);
    EXPECT_EQ(f.scriptname.empty(), c.loopcount == 0);
    EXPECT_EQ(f.loop2style, std::string(c.statement).ends_with("loop2)"));
    for (int tick = 0; tick < 5; ++tick)
      if (!f.scriptname.empty()) runfunction(1);
    EXPECT_EQ(number("n"), c.runs);
  }
  docommand("stopfunction(blink)");
  EXPECT_TRUE(mv.functionslots[1].scriptname.empty());
  EXPECT_TRUE(mv.functionslots[1].scriptpart.empty());
}

TEST_F(Flow, FunctionRunsUpToItsWaitAndGoesOnLater) {
  script(3, "walk", {"setnum(n;+1)wait(1)", "setnum(n;+10)"});
  mv.currentstatement = "outer(1)";
  mv.currentfunction = 9;
  docommand("function(walk)");
  EXPECT_EQ(number("n"), 1);
  EXPECT_EQ(mv.functionslots[1].warten, 50);
  EXPECT_EQ(mv.currentstatement, "outer(1)");  // the caller's statement and slot are kept
  EXPECT_EQ(mv.currentfunction, 9);
  EXPECT_FALSE(mv.infunction);

  mv.functionslots[1].warten = 0;
  runfunction(1);
  EXPECT_EQ(number("n"), 11);
  EXPECT_TRUE(mv.functionslots[1].scriptname.empty());
}

TEST_F(Flow, RunningFunctionIsRestartedInItsOwnSlot) {
  script(3, "blink", {"wait(1)"});
  mv.functionslots[2].scriptname = "blink";  // running, with a free slot before it
  docommand("function(blink;*)");
  EXPECT_TRUE(mv.functionslots[1].scriptname.empty());
  EXPECT_EQ(mv.functionslots[2].loopcount, -1);
  EXPECT_EQ(mv.functionslots[2].scriptpart, StringList{"wait(1)"});
}

TEST_F(Flow, FunctionsThatAreNotStarted) {
  docommand("function(nothing)");
  EXPECT_TRUE(logged("Function nothing not started: no script has that name"));
  EXPECT_TRUE(mv.functionslots[1].scriptname.empty());

  script(3, "blink", {"wait(1)"});
  for (int k = 1; k <= maxfunctions; ++k) mv.functionslots[k].scriptname = "other";
  docommand("function(blink)");
  EXPECT_TRUE(logged("all 100 function slots are in use"));
}

TEST_F(Flow, RecursionOfFunctionsIsBounded) {
  script(3, "recur", {"setnum(n;+1)function(recur)"});
  docommand("function(recur)");
  EXPECT_EQ(number("n"), maxfunctionnesting);
  EXPECT_TRUE(logged("functions nested more than 16 deep"));
  EXPECT_FALSE(mv.infunction);
}

TEST_F(Flow, FunctionStartedAgainGoesOnInItsOuterRuns) {
  // Each inner start runs the script from its top; each outer run then goes
  // on from where the inner one left the slot's cursor: at the top again.
  script(3, "again", {"setnum(n;+1)if_num(n;<3){function(again)}setnum(m;+1)"});
  docommand("function(again)");
  EXPECT_EQ(number("n"), 5);
  EXPECT_EQ(number("m"), 3);
  EXPECT_TRUE(mv.functionslots[1].scriptname.empty());

  // A run whose slot is stopped, or handed to another function, leaves it.
  script(4, "quitter", {"setnum(k;+1)stopfunction(quitter)setnum(k;+10)"});
  docommand("function(quitter;*)");
  EXPECT_EQ(number("k"), 1);
  EXPECT_TRUE(mv.functionslots[1].scriptname.empty());

  script(5, "other", {"setnum(o;+1)"});
  script(6, "stopper", {"stopfunction(giver)function(other)"});
  script(7, "giver", {"setnum(g;+1)function(stopper)setnum(g;+10)"});
  docommand("function(giver)");
  EXPECT_EQ(number("g"), 1);
  EXPECT_EQ(number("o"), 1);  // once, in its own run

  // Stopped by its innermost run, a function started again ends in every one
  // of its runs, from its emptied script.
  script(8, "nest", {"setnum(p;+1)if_num(p;<3){function(nest)}stopfunction(nest)setnum(q;+1)"});
  docommand("function(nest)");
  EXPECT_EQ(number("p"), 3);
  EXPECT_EQ(number("q"), 0);
  EXPECT_TRUE(mv.functionslots[1].scriptname.empty());
  // Stopped and started again by a function it started, it goes on in its
  // outer run as after any start of a running function: r 1, then 2 in the
  // run the restart makes, which ends; the outer run goes on from the top: 3.
  script(9, "restarter", {"stopfunction(anew)function(anew)"});
  script(10, "anew", {"setnum(r;+1)if_num(r;1){function(restarter)}setnum(t;+1)"});
  docommand("function(anew)");
  EXPECT_EQ(number("r"), 3);
  EXPECT_EQ(number("t"), 2);
}

// ---- break -----------------------------------------------------------------

TEST_F(Flow, BreakInEachContext) {
  struct Case {
    const char* context;
    std::function<void()> setup;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"event queue",
       [] {
         mv.eventqueue = {"break()x(1)", "y(2)"};
       },
       [] {
         EXPECT_TRUE(mv.eventqueue.empty());
         EXPECT_EQ(mv.cursorcols[eventqueuesource.cursor], 1);
       }},
      {"enter/exit queue",
       [] {
         mv.inenterexit = true;
         mv.enterexitqueue = {"break()x(1)", "y(2)"};
       },
       [] { EXPECT_TRUE(mv.enterexitqueue.empty()); }},
      {"loop1",
       [] {
         mv.inloop1 = true;
         mv.loop1list = {"a(1)break()b(2)"};
         fetch("ob2", 1);
       },
       [] {
         EXPECT_EQ(mv.currentstatement, end);
         EXPECT_EQ(fetch("ob2", 1)[0], "a(1)");
       }},
      {"loop2",
       [] {
         mv.inloop2 = true;
         mv.loop2list = {"a(1)break()b(2)"};
         fetch("ob3", 1);
       },
       [] {
         EXPECT_EQ(mv.currentstatement, end);
         EXPECT_EQ(fetch("ob3", 1)[0], "a(1)");
       }},
      {"main script",
       [] {
         mv.inmainscript = true;
         mainscript({"a(1)break()b(2)"});
         fetch("mai", 1);
       },
       [] {
         EXPECT_EQ(mv.currentstatement, end);
         EXPECT_EQ(fetch("mai", 1)[0], "a(1)");
       }},
      {"cutscene",
       [] {
         mv.incutscenescript = true;
         cutscene({"break()b(2)"});
       },
       [] { EXPECT_FALSE(mv.cutmode.incutscene); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.context);
    SetUp();
    c.setup();
    mv.currentstatement = "break()";
    docommand("break()");
    mv.infunction = mv.inloop1 = mv.inloop2 = mv.inmainscript = mv.inenterexit =
        mv.incutscenescript = false;
    c.check();
  }
}

TEST_F(Flow, BreakInAFunctionEndsOneRun) {
  script(3, "blink", {"setnum(n;+1)break()setnum(n;+10)"});
  docommand("function(blink;2)");
  EXPECT_EQ(number("n"), 1);
  EXPECT_EQ(mv.functionslots[1].loopcount, 1);  // one run left
  EXPECT_EQ(mv.functionslots[1].scriptname, "blink");
  runfunction(1);
  EXPECT_EQ(number("n"), 2);
  EXPECT_TRUE(mv.functionslots[1].scriptname.empty());

  docommand("function(blink;*)");
  runfunction(1);
  EXPECT_EQ(number("n"), 4);  // an endless function starts over on the next tick
  EXPECT_EQ(mv.functionslots[1].loopcount, -1);
}

// ---- Verbs and simulated clicks ----------------------------------------------

class Clicks : public Flow {
 protected:
  void SetUp() override {
    Flow::SetUp();
    Rroomobj& door = mv.rooms[1].objekt[3];
    door.instance = "door";
    door.skript = {"on(click)clicked(1)on(open)opened(1)"};
    mv.rooms[2].objekt[1].instance = "door";
    mv.rooms[2].objekt[1].skript = {"on(click)yardclick(1)"};
    mv.roomchars[1].charskript = {"on(cantpull)cannot(1)on(cantall)never(1)"};
    mv.focuschar = "max";
    mv.itemcount = 2;
    mv.gameitems[2].name = "key";
    mv.gameitems[2].skript = {"on(click)keyclick(1)on(look)looked(1)"};
  }
};

TEST_F(Clicks, SimClickQueuesTheClickAndMakesTheVerbPending) {
  const std::pair<const char*, const char*> verbs[] = {
      {"open", "opened(1)"}, {"pull", "cannot(1)"}, {"push", "never(1)"}};
  for (const auto& [verb, pending] : verbs) {
    mv.eventqueue.clear();
    mv.pendinghandler = "stale(1)";
    mv.currentcommand = verb;
    docommand("simclick(Door)");
    // Both rooms have a door: each is clicked, and nothing runs yet.
    EXPECT_EQ(mv.eventqueue, (StringList{"clicked(1)", "yardclick(1)"})) << verb;
    EXPECT_EQ(mv.pendinghandler, verb == std::string("open") ? "never(1)" : pending) << verb;
  }
  // The yard's door came last and has no open block, so the fallbacks apply;
  // in the hall alone the open block is pending.
  mv.rooms[2].objekt[1].instance.clear();
  mv.currentcommand = "open";
  docommand("simclick(door)");
  EXPECT_EQ(mv.pendinghandler, "opened(1)");

  // Without a controlled character there are no fallbacks.
  mv.focuschar = "\"none\"";
  mv.currentcommand = "pull";
  docommand("simclick(door)");
  EXPECT_TRUE(mv.pendinghandler.empty());
}

TEST_F(Clicks, CharacterAndItemClicks) {
  mv.roomchars[2].charskript = {"on(click)hi(1)"};
  mv.currentcommand = "look";
  docommand("charsimclick(anna)");
  docommand("itemsimclick(KEY)");
  EXPECT_EQ(mv.eventqueue, (StringList{"hi(1)", "keyclick(1)"}));
  EXPECT_EQ(mv.pendinghandler, "looked(1)");
  docommand("charsimclick(nobody)");
  EXPECT_EQ(mv.eventqueue.size(), 2u);
}

TEST_F(Clicks, CommandChoosesTheVerbSlot) {
  mv.commandlist[1][1] = "walk";
  mv.commandlist[2][1] = "look";
  mv.mousestate.commands[4] = 4;  // commandlist 2
  mv.mousestate.currentbefehl = 7;
  docommand("command(LOOK)");
  EXPECT_EQ(mv.currentcommand, "look");
  EXPECT_EQ(mv.mousestate.currentbefehl, 7);  // not in right-click mode

  mv.mousestate.rightclick = 1;
  docommand("command(look)");
  EXPECT_EQ(mv.mousestate.currentbefehl, 4);
  docommand("command()");
  EXPECT_EQ(mv.mousestate.currentbefehl, 1);
  EXPECT_EQ(mv.currentcommand, "");
}

TEST_F(Clicks, CommandOnTheCoinInterfaceClicksItsTarget) {
  mv.coinpopup = true;
  mv.coinfadein = true;
  const std::pair<const char*, StringList> targets[] = {
      // An object is clicked by its instance name, so in every room that has one.
      {"ite2", {"keyclick(1)"}},
      {"obj3", {"clicked(1)", "yardclick(1)"}},
      {"chr9", {}},
      {"itex", {}}};
  for (const auto& [target, queued] : targets) {
    mv.eventqueue.clear();
    mv.cointarget = target;
    docommand("command(look)");
    EXPECT_EQ(mv.eventqueue, queued) << target;
    EXPECT_FALSE(mv.coinfadein) << target;  // the coin room fades out
    mv.coinfadein = true;
  }
  EXPECT_EQ(mv.currentcommand, "look");
}

// ---- Text entry, quit and the menu key ------------------------------------------

TEST_F(Flow, EnterTextOpensTheEntryOnAVariable) {
  mv.screenwidth = 640;
  mv.screenheight = 480;
  mv.textfont = 3;
  mv.offspeechcolor = 0x123456;
  docommand("entertext(playername)");
  const Entertextstuff& e = mv.textentry;
  EXPECT_TRUE(e.active);
  EXPECT_EQ(e.displaytext, "[playername]");
  EXPECT_EQ(e.pos, (TPoint{220, 140}));
  EXPECT_EQ(e.font, 3);
  EXPECT_EQ(e.maxchar, 20);
  EXPECT_EQ(e.color, 0x123456u);
  ASSERT_EQ(e.giveover, 1);
  EXPECT_EQ(mv.gameints[1].name, "playername");
  EXPECT_TRUE(mv.gameints[1].isstring);

  mv.gameints[1].text = "Guybrush";
  mv.gameints[2] = {"n", false, "", 7, 7};
  docommand("entertext(Name [n]: [PlayerName];-1;-1;-1;-1;300;2;[n])");
  EXPECT_EQ(e.pos, (TPoint{220, 140}));
  EXPECT_EQ(e.font, 3);
  EXPECT_EQ(e.maxchar, 20);
  EXPECT_EQ(e.giveover, 2);  // the first bracket names the variable
  EXPECT_EQ(e.startpos, 5);
  EXPECT_EQ(e.showntext, "Name : Guybrush");
  EXPECT_EQ(e.color, 44u + 2u * 256 + 7u * 65536);

  mv.exprresult = 5;  // left by some earlier expression: "-1" still keeps
  docommand("entertext(Who: [PlayerName];10;+20;2;8)");
  EXPECT_EQ(e.giveover, 1);
  EXPECT_EQ(e.backup, "Guybrush");
  EXPECT_EQ(mv.gameints[1].text, "");
  EXPECT_EQ(e.showntext, "Who: ");
  EXPECT_EQ(e.pos, (TPoint{10, 160}));
  EXPECT_EQ(e.maxchar, 8);
}

TEST_F(Flow, QuitAndTheMenuKey) {
  takecloserequest();
  docommand("quit()");
  EXPECT_EQ(takecloserequest(), CloseKind::normal);

  std::vector<int> keys;
  host.onpresskey = [&](int vk) { keys.push_back(vk); };
  docommand("popupmenu()");
  mv.builtinmenu = true;
  docommand("popupmenu()");  // the built-in menu is showing
  mv.menuroomopen = true;
  docommand("popupmenu()");
  EXPECT_EQ(keys, (std::vector<int>{27, 27}));
}

// ---- Saves and restart -------------------------------------------------------------

TEST_F(Flow, SaveSlotsOutOfRangeAreRefused) {
  mv.exprresult = 7;  // a slot is never relative to an earlier expression
  for (const char* statement : {"savegame(1000)", "loadgame(-1)", "loadgame([nothing]-5)"}) {
    mv.konsole.liste.clear();
    docommand(statement);
    EXPECT_TRUE(logged("refused: save slots are 0 to 999")) << statement;
  }
}

class Saves : public Flow {
 protected:
  void SetUp() override {
    Flow::SetUp();
    mv.userpath = folders.path();
    mv.temppath = folders.file("work");
    std::filesystem::create_directories(folders.file("saves"));
    std::filesystem::create_directories(mv.temppath);
    script(3, "blink", {"wait(1)"});
  }
  ScratchFolder folders;
};

TEST_F(Saves, SaveThenLoadFromAScriptRoundTrips) {
  docommand("setnum(score;42)");
  docommand("setstring(hero;Guy \"the\" Brush)");
  mv.eventqueue = {"timer(2)hello(1)"};
  docommand(fetch("obj", 1)[0]);
  docommand("function(blink;*)");
  docommand("savegame(1+2)");
  EXPECT_TRUE(logged("Game saved to slot 3."));
  EXPECT_TRUE(std::filesystem::exists(folders.file("saves/save.003")));

  docommand("setnum(score;1)");
  docommand("setstring(hero;nobody)");
  mv.timerslots[1].clear();
  docommand("stopfunction(blink)");
  mv.fadestate = FadeState::voll;
  docommand("loadgame(3)");  // a shown room fades out first
  EXPECT_EQ(mv.pendingaction, "\"loadgame\"");
  EXPECT_EQ(mv.pendingloadslot, 3);
  EXPECT_EQ(number("score"), 1);

  mv.fadestate = FadeState::leer;
  docommand("loadgame(3)");
  EXPECT_EQ(number("score"), 42);
  EXPECT_EQ(mv.gameints[gameintslot("hero")].text, "Guy \"the\" Brush");
  EXPECT_EQ(mv.timerslots[1], "hello(1)");
  EXPECT_EQ(mv.timercounts[1], 100);
  EXPECT_EQ(mv.functionslots[1].scriptname, "blink");
  EXPECT_EQ(mv.functionslots[1].loopcount, -1);
  EXPECT_EQ(mv.currentroom, 1);
}

TEST_F(Saves, RestartLoadsTheRestartPointAndRunsTheFirstCutscene) {
  docommand("savegame(99)");
  ASSERT_TRUE(std::filesystem::exists(mv.temppath + "/restart.sav"));
  mv.firstcutscene = "intro";
  mv.loopnames[1] = "rain";
  mv.loopnames[10] = "wind";
  mv.eventqueue = {"a(1)"};
  mv.cutmode.jumpover = true;
  mv.fadestate = FadeState::voll;
  docommand("restart()");
  EXPECT_EQ(mv.loopnames[1], "");
  EXPECT_EQ(mv.loopnames[10], "");  // every looping channel, not the first five
  EXPECT_EQ(mv.pendingaction, "\"loadgame\"");
  EXPECT_EQ(mv.pendingloadslot, 99);
  const Rcutmode& cut = mv.cutmode;
  EXPECT_TRUE(cut.incutscene);
  EXPECT_FALSE(cut.jumpover);
  EXPECT_EQ(cut.name_of_scene, "intro");
  EXPECT_TRUE(mv.eventqueue.empty());
  EXPECT_EQ(mv.waitcount, 3);
}

TEST_F(Flow, RestartWithoutAWholeRestartPointChangesNothing) {
  struct Case {
    const char* file;  // nullptr: none
    const char* says;
  } cases[] = {{nullptr, "Game not restarted: the restart point"},
               {"bob\nbob\n", "Saveslot 99 not loaded: restart.sav"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    ScratchFolder work;
    mv.temppath = work.path();
    if (c.file) work.write("restart.sav", c.file);
    mv.loopnames[1] = "rain";
    mv.eventqueue = {"a(1)"};
    mv.fadestate = FadeState::voll;
    docommand("restart()");
    EXPECT_TRUE(logged(c.says));
    EXPECT_EQ(mv.loopnames[1], "rain");
    EXPECT_EQ(mv.eventqueue.size(), 1u);
    EXPECT_FALSE(mv.cutmode.incutscene);
    EXPECT_EQ(mv.fadestate, FadeState::voll);
  }
}

}  // namespace
