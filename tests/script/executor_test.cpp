// The command executor: keyword matching by prefix, the skip mode of cutscenes,
// the per-statement error boundary, script times and the wait counters.
#include "script/commandexecutor.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gamedata/errors.h"
#include "script/commandcontext.h"
#include "script/commands.h"
#include "script/keywordtable.h"
#include "scriptfixture.h"

using namespace qv;
using namespace qv::testing;

namespace {

// blocks() returns, in order, the keyword of every block that a statement runs, and clears the
// trace afterwards.
class Executor : public ScriptTest {
 protected:
  // The keywords of the blocks that a statement runs.
  std::vector<std::string> blocks(const std::string& statement) {
    std::vector<std::string> ran;
    setcommandtrace([&](std::string_view k) { ran.emplace_back(k); });
    docommand(statement);
    setcommandtrace({});
    return ran;
  }
};

using Blocks = std::vector<std::string>;

// Keywords match as a prefix without regard to case, and a blank before the bracket is allowed, so
// waitx runs wait. A longer keyword wins over its prefix, as with textscenestyle and setobjalpha.
// Aliases run their main block, for example runto runs walkto. A leading blank, an unknown word, a
// quoted word and c1 run nothing.
TEST_F(Executor, PrefixMatchingAndItsGuards) {
  const std::pair<const char*, Blocks> cases[] = {
      {"wait(1)", {"wait"}},
      {"WAIT(1)", {"wait"}},
      {"wait (1)", {"wait"}},
      {"waitx(1)", {"wait"}},
      {"textscene(talk)", {"textscene"}},
      {"textscenestyle(useitem)", {"textscenestyle"}},
      {"link(key)", {"link"}},
      {"linkchar(max;door)", {"linkchar"}},
      {"setobj(door;2)", {"setobj"}},
      {"setobjalpha(door;50)", {"setobjalpha"}},
      {"setobjlight(lamp;50)", {"setobjlight"}},
      {"setchar(max;1)", {"setchar"}},
      {"setcharlight(max;50)", {"setcharlight"}},
      {"showinv(2)", {"showinv"}},
      {"showinventory(2)", {"showinv"}},
      {"walkto(max;1;1)", {"walkto"}},
      {"runto(max;1;1)", {"walkto"}},
      {"playavi(intro)", {"playavi"}},
      {"playvideo(intro)", {"playavi"}},
      {"stopvideo()", {"stopavi"}},
      {"speech(max;hi)", {"speech"}},
      {"speechvolume(50)", {"speechvolume"}},
      {"foo(1)", {}},
      {"\"end\"", {}},
      {"c1(3)", {}},
      {" wait(1)", {}},
  };
  for (const auto& [statement, expected] : cases) EXPECT_EQ(blocks(statement), expected) << statement;
}

// Each word and alias must be unique and run exactly its own block. 129 entries with 4 aliases
// give 133 distinct words, so no alias repeats a word.
TEST_F(Executor, EveryKeywordRunsItsOwnBlockOnce) {
  std::set<std::string_view> words;
  int aliases = 0;
  for (const Keyword& k : keywordtable()) {
    for (std::string_view w : {k.word, k.alias}) {
      if (w.empty()) continue;
      EXPECT_TRUE(words.insert(w).second) << w;
      // "cutscene" first runs the statement stopskip() as a nested one.
      Blocks expected{std::string(k.word)};
      if (w == "cutscene") expected.emplace_back("stopskip");
      EXPECT_EQ(blocks(std::string(w) + "()"), expected) << w;
    }
    aliases += k.alias.empty() ? 0 : 1;
  }
  EXPECT_EQ(keywordtable().size(), 129u);
  EXPECT_EQ(words.size(), 133u);
  EXPECT_EQ(aliases, 4);
}

// While both cutscene flags are set, the listed statements run nothing, while setcharlight and
// offspeech still run. Room changes and music are recorded in lowercase, and each one replaces the
// one before.
TEST_F(Executor, SkipModeHoldsBackAndDefers) {
  mv.cutmode.incutscene = true;
  mv.cutmode.jumpover = true;
  for (const char* held : {"playsound(x)", "speech(max;hi)", "moviewait(2)", "setchar(max;1)",
                           "entertext(x)", "playvideo(x)", "instobj(door;2)", "jiggle(1)"})
    EXPECT_EQ(blocks(held), Blocks{}) << held;
  EXPECT_EQ(blocks("setcharlight(max;5)"), Blocks{"setcharlight"});
  EXPECT_EQ(blocks("offspeech(hello)"), Blocks{"offspeech"});  // ends by itself once it has set the cell size

  EXPECT_EQ(blocks("loadroom(Cellar)"), Blocks{});
  EXPECT_EQ(blocks("loadroom(Hall)"), Blocks{});
  EXPECT_EQ(mv.cutmode.lastroom, "loadroom(hall)");  // the last one wins
  EXPECT_EQ(blocks("unloadroom()"), Blocks{});
  EXPECT_EQ(mv.cutmode.lastroom, "unloadroom()");
  EXPECT_EQ(blocks("playmusic(Theme)"), Blocks{});
  EXPECT_EQ(mv.cutmode.lastmusic, "playmusic(theme)");

  // Skipping needs both flags.
  mv.cutmode.incutscene = false;
  EXPECT_EQ(blocks("playsound(x)"), Blocks{"playsound"});
  EXPECT_EQ(blocks("loadroom(hall)"), Blocks{"loadroom"});
}

TEST_F(Executor, FailingStatementIsReportedAndDoesNothing) {
  // score is the first number variable made, so it sits in gameints[1].
  docommand("setnum(score;10)");
  // The failing statement leaves 10 in place and logs exactly one message naming the statement. A
  // relative +1 afterwards works from that 10.
  docommand("setnum(score;abc)");
  EXPECT_EQ(mv.gameints[1].wert, 10);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_TRUE(messages()[0].starts_with("\xA6Statement setnum(score;abc) failed: "));
  docommand("setnum(score;+1)");
  EXPECT_EQ(mv.gameints[1].wert, 11);
}

// The trace callback starts a new statement from inside every block, so the statements nest until
// the executor stops at a depth of 64 and logs a message.
TEST_F(Executor, NestedStatementsAreBounded) {
  int depth = 0;
  setcommandtrace([&](std::string_view) {
    ++depth;
    docommand("wait(1)");
  });
  docommand("wait(1)");
  setcommandtrace({});
  EXPECT_EQ(depth, 64);
  ASSERT_FALSE(messages().empty());
  EXPECT_NE(messages().back().find("nested too deeply"), std::string::npos);
}

// The program's own calls take each field as a value: a name with ';', ')',
// quotes or a variable's brackets is not split, unquoted or expanded, and a
// failing block is reported like a statement.
TEST_F(Executor, OwnCallsTakeTheirFieldsAsValues) {
  // The text is built as name, then the fields joined by ';', then ')'. Each field comes back
  // exactly as given, and a field past the last one is empty.
  const Command c("setchar", {"a;b)", "\"q\"", "[score]"});
  EXPECT_EQ(c.text, "setchar(a;b);\"q\";[score])");
  EXPECT_EQ(c.field(1), "a;b)");
  EXPECT_EQ(c.field(2), "\"q\"");
  EXPECT_EQ(c.name(3), "[score]");
  EXPECT_EQ(c.field(4), "");

  std::vector<std::string> ran;
  setcommandtrace([&](std::string_view k) { ran.emplace_back(k); });
  // A direct call runs its block once and reports a failure with the same message as a typed
  // statement.
  runcommand(cmd_setnum, "setnum", {"score", "abc"});
  setcommandtrace({});
  EXPECT_EQ(ran, Blocks{"setnum"});
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_TRUE(messages()[0].starts_with("\xA6Statement setnum(score;abc) failed: "));
}

// Seconds are scaled by 50 ticks and rounded. 0,25 uses a comma and gives 12.5, which becomes 12;
// 1.2345 gives 61.725, which becomes 62. [half] uses the variable's 3.5, giving 175, not its 4.
// Zero or negative times give 0.
TEST_F(Executor, SecondsToTicks) {
  mv.gameints[1] = {"t", false, "", 2, 2.0};
  mv.gameints[2] = {"half", false, "", 4, 3.5};
  mv.gameints[3] = {"back", false, "", -2, -2.5};
  const std::pair<const char*, int> cases[] = {
      {"1.5", 75},   {"0,25", 12},   {"2", 100},   {"[t]", 100},  {"[half]", 175},
      {"0.01", 0},   {"0.03", 2},    {"1.2345", 62}, {".5", 25},  {" 3 ", 150},
      {"0", 0},      {"-1", 0},      {"-0.5", 0},  {"-0,02", 0},  {"[back]", 0},
  };
  for (const auto& [text, ticks] : cases) EXPECT_EQ(secondstoticks(text), ticks) << text;
  for (const char* bad : {"abc", "1.5s", "1.2.3", "1.5.", "", "99999999"})
    EXPECT_THROW(secondstoticks(bad), ConvertError) << bad;

  // Milliseconds use the same 50 per second: 30 ms is 1.5 ticks, which becomes 2; 50 ms is 2.5,
  // which becomes 2; 10 ms is 0.5, which becomes 0.
  const std::pair<long long, int> ms[] = {{1000, 50}, {30, 2}, {50, 2}, {10, 0}, {-40, 0}};
  for (const auto& [millis, ticks] : ms) EXPECT_EQ(millistoticks(millis), ticks) << millis;
}

// Each context flag sends waits to its own counter; with no flag set they go to waitcount. A
// function wait goes to the slot of currentfunction, here 7.
TEST_F(Executor, WaitGoesToTheCounterOfTheContext) {
  struct Case {
    bool* flag;
    int* counter;
  };
  mv.currentfunction = 7;
  const Case cases[] = {
      {nullptr, &mv.waitcount},
      {&mv.incutscenescript, &mv.waitcount},
      {&mv.inenterexit, &mv.waitcount},
      {&mv.inloop1, &mv.waitloop1},
      {&mv.inloop2, &mv.waitloop2},
      {&mv.inmainscript, &mv.waitmainscript},
      {&mv.infunction, &mv.functionslots[7].warten},
  };
  for (const Case& c : cases) {
    if (c.flag) *c.flag = true;
    waitticks(40);
    EXPECT_EQ(*c.counter, 40);
    // The counter is set, not added to: a negative wait after 40 leaves 0, not 35.
    waitticks(-5);
    EXPECT_EQ(*c.counter, 0);
    if (c.flag) *c.flag = false;
  }
  // A function flag with no valid slot waits nowhere.
  mv.infunction = true;
  mv.currentfunction = 0;
  mv.waitcount = 0;
  // With no valid function slot the wait is dropped, and waitcount is not used in its place.
  waitticks(30);
  EXPECT_EQ(mv.waitcount, 0);
}

// self names the focus character, or the context character once one is set. An index with no
// character gives the quoted text "none". Any other name is returned unchanged.
TEST_F(Executor, SelfNamesTheCellCharacterElseTheFocus) {
  mv.focuschar = "anna";
  EXPECT_EQ(selfname("self"), "anna");
  EXPECT_EQ(selfname("bob"), "bob");
  mv.contextchar = 3;
  EXPECT_EQ(selfname("self"), "bob");
  mv.contextchar = 999;
  EXPECT_EQ(selfname("self"), "\"none\"");
}

}  // namespace
