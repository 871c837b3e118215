// Small scripts played by the player headless, their results worked out by
// hand from the rules of the script language and read back from the saves
// and the log: conditions met in skipped code, timers of a click block beside
// a cutscene and a minicut, functions that start themselves or each other, and
// statements longer than a statement may be.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/playedgame.h"

namespace qv {
namespace {

// A number variable's value in a save, from its "i" line; -1 without one.
int savednumber(const std::string& save, const std::string& name) {
  const std::string key = "\ni;" + name + ";";
  const auto at = save.find(key);
  return at == std::string::npos ? -1 : std::atoi(save.c_str() + at + key.size());
}

// A text variable's text in a save, from its "i" line (value;yes;text;...);
// "-" without one.
std::string savedtext(const std::string& save, const std::string& name) {
  const std::string key = "\ni;" + name + ";";
  const auto at = save.find(key);
  if (at == std::string::npos) return "-";
  std::size_t from = at + key.size();
  for (int field = 0; field < 2; ++field) from = save.find(';', from) + 1;
  return save.substr(from, save.find_first_of(";\r\n", from) - from);
}

struct Expected {
  const char* variable;
  int value;  // -1: never set
};

void expectnumbers(const std::string& save, const std::vector<Expected>& numbers) {
  for (const Expected& e : numbers) EXPECT_EQ(savednumber(save, e.variable), e.value) << e.variable;
}

// The minimal fixture's scripts with the lamp's click block and the intro's
// statements after its room, and more scripts after the rest.
std::string withclick(const std::string& click, const std::string& intro, const std::string& more = "") {
  std::string scripts = test::minimalwithintro(intro, more);
  const std::string lamp = "//Object lamp1;hall\n";
  scripts.replace(scripts.find(lamp), lamp.size(), lamp + "on(click)\n{\n" + click + "\n}\n");
  return scripts;
}

// A skipped condition is still tested, with what testing does, and counts as
// false, so what it governs is skipped too: the boolean is created (unchecked),
// the warning is logged, and the key press is consumed, so that the test of the
// same key after it is false. Space goes down at tick 300 and up at 302;
// `held` shows the press reached the script, and the save is written ten runs
// of the function later.
TEST(ScriptCases, SkippedConditionsAreTestedAndCountFalse) {
  const std::string intro =
      "setnum(zz;0)\nsetnum(held;0)\nsetnum(since;0)\n"
      "if_num(zz;1) if_bool(skipb;false) setnum(c1;1)\nsetnum(ran1;1)\n"
      "if_num(zz;1) if_num(warnme;1) setnum(c2;1)\nsetnum(ran2;1)\n"
      "if_num(zz;1) ifnot_bool(skipc;true) { setnum(c3;1) }\nsetnum(ran3;1)\n"
      "function(keys;*)\n";
  const std::string keys =
      "//Cutscene keys\n"
      "if_num(zz;1) if_keydown(space) setnum(k1;+1)\n"
      "if_keydown(space) setnum(k2;+1)\n"
      "if_keypressed(space) setnum(held;+1)\n"
      "if_num(held;>0) setnum(since;+1)\n"
      "if_num(since;10) savegame(1)\n"
      "wait(0.02)\n";
  const test::PlayedGame p =
      test::playminimal(test::minimalwithintro(intro, keys), 400, "300 keydown 32\n302 keyup 32\n");
  const std::string save = test::readfile(p.saves() / "save.001");
  ASSERT_FALSE(save.empty()) << p.log().substr(0, 4000);
  const std::string log = p.log();

  struct Case {
    const char* what;
    bool shown;
  } cases[] = {
      {"a skipped if_bool creates its boolean", save.find("\nb;skipb;") != std::string::npos},
      {"a skipped ifnot_bool creates its boolean", save.find("\nb;skipc;") != std::string::npos},
      {"a skipped if_num logs its warning",
       log.find("Warning : Variable warnme was used with if_num before being set with setnum!") !=
           std::string::npos},
      {"a skipped if_keydown consumes its press", savednumber(save, "k2") == -1},
      {"the press reached the script", savednumber(save, "held") > 0},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.shown) << c.what;
  // Each counted false: what it governs was skipped, and the script went on.
  expectnumbers(save, {{"c1", -1}, {"ran1", 1}, {"c2", -1}, {"ran2", 1}, {"c3", -1}, {"ran3", 1},
                       {"k1", -1}, {"since", 10}});
}

// A timer in a click block defers the next statement of the running cutscene
// while one runs, and the click block goes on at once with all of its own;
// while a minicut runs, the click block is the cutscene, and its own next
// statement is deferred. A deferred statement waits in its timer slot (the
// saves keep the slots) until the cutscene has ended: the second save, a
// hundred ticks after the end, has it run.
TEST(ScriptCases, TimerOfAClickBlockBesideACutsceneAndAMinicut) {
  struct Case {
    const char* what;
    std::string click, intro;
    const char* deferred;
    std::vector<Expected> first;
  } cases[] = {
      {"beside a cutscene", "timer(0.1)\nsetnum(ev1;1)\nsetnum(ev2;1)",
       "simclick(lamp1)\nwait(0.1)\nsetnum(cs1;1)\nsetnum(cs2;1)\nsavegame(1)\ntimer(2)\nsavegame(2)\n",
       "setnum(cs1;1)", {{"ev1", 1}, {"ev2", 1}, {"cs1", -1}, {"cs2", 1}}},
      {"beside a minicut", "minicut()\ntimer(0.1)\nsetnum(ev1;1)\nsetnum(ev2;1)\nsavegame(1)\ntimer(2)\nsavegame(2)",
       "simclick(lamp1)\nbreak()\n", "setnum(ev1;1)", {{"ev1", -1}, {"ev2", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const test::PlayedGame p = test::playminimal(withclick(c.click, c.intro), 400);
    const std::string first = test::readfile(p.saves() / "save.001");
    const std::string second = test::readfile(p.saves() / "save.002");
    ASSERT_FALSE(first.empty()) << p.log().substr(0, 4000);
    ASSERT_FALSE(second.empty()) << p.log().substr(0, 4000);
    expectnumbers(first, c.first);
    EXPECT_NE(first.find("\n" + std::string(c.deferred) + "\r\n5\r\n"), std::string::npos) << first.substr(0, 2000);
    for (const Expected& e : c.first) EXPECT_EQ(savednumber(second, e.variable), 1) << e.variable;
  }
}

// A function started again while it runs goes through its script from the
// top; the run that started it then goes on from where that left the slot's
// cursor, its top, and so on outwards. f6 counts 1, 2 (started again), 3
// (innermost: ends), then 4 and 5 in the two outer runs; to 5 the same gives
// five nested runs and four more in the outer ones: 9. fa and fb start each
// other: fa 1, fb 1, fa 2, fb 2, fa 3 (ends), fb's run ends, fa 4, then fb's
// outer run counts 3 and starts fa once more (5), and fa's outermost run 6. A
// function that starts itself without end runs sixteen deep and no deeper.
TEST(ScriptCases, FunctionsThatStartThemselvesOrEachOther) {
  const std::string more =
      "//Cutscene f6\nsetnum(k8;+1)\nif_num(k8;<3) function(f6)\n"
      "//Cutscene f7\nsetnum(k9;+1)\nif_num(k9;<5) function(f7)\n"
      "//Cutscene fa\nsetnum(na;+1)\nif_num(na;<3) function(fb)\n"
      "//Cutscene fb\nsetnum(nb;+1)\nfunction(fa)\n"
      "//Cutscene fe\nsetnum(ke;+1)\nfunction(fe)\n";
  const test::PlayedGame p = test::playminimal(
      test::minimalwithintro("function(f6)\nfunction(f7)\nfunction(fa)\nfunction(fe)\nsavegame(1)\n", more), 400);
  const std::string save = test::readfile(p.saves() / "save.001");
  ASSERT_FALSE(save.empty()) << p.log().substr(0, 4000);
  expectnumbers(save, {{"k8", 5}, {"k9", 9}, {"na", 6}, {"nb", 3}, {"ke", 16}});
  for (const char* ended : {"f6", "f7", "fa", "fb"})
    EXPECT_EQ(save.find("\nu;" + std::string(ended) + ";"), std::string::npos) << ended;
  EXPECT_NE(save.find("\nu;fe;"), std::string::npos);
  EXPECT_NE(p.log().find("Function fe not run: functions nested more than 16 deep"), std::string::npos);
}

// A statement is cut to its first 9,999 characters, with a message: one of
// 9,999 is kept whole; one of 10,000 or 20,000 loses its ")" and all past the
// 9,999th character, and what is left runs (an argument without its ")" runs
// to the end of the statement), in a script and in a click block alike.
TEST(ScriptCases, LongStatementsAreCut) {
  const std::string head = "setstring(l?;";
  auto statement = [&](char name, std::size_t length) {
    std::string s = head;
    s[11] = name;
    return s + std::string(length - head.size() - 1, 'A') + ")";
  };
  const std::string intro = statement('a', 9999) + "\n" + statement('b', 10000) + "\n" + statement('c', 20000) +
                            "\nsimclick(lamp1)\nsetnum(after;1)\ntimer(2)\nsavegame(1)\n";
  const test::PlayedGame p = test::playminimal(withclick(statement('d', 20000), intro), 400);
  const std::string save = test::readfile(p.saves() / "save.001");
  ASSERT_FALSE(save.empty()) << p.log().substr(0, 4000);
  const std::string cut(9999 - head.size(), 'A');
  const std::pair<const char*, std::string> cases[] = {
      {"la", cut.substr(1)}, {"lb", cut}, {"lc", cut}, {"ld", cut}};
  for (const auto& [name, text] : cases) {
    const std::string saved = savedtext(save, name);
    EXPECT_EQ(saved.size(), text.size()) << name;
    EXPECT_TRUE(saved == text) << name;
  }
  EXPECT_EQ(savednumber(save, "after"), 1);
  const std::string log = p.log();
  for (char name : {'b', 'c', 'd'})
    EXPECT_NE(log.find("Statement " + statement(name, 10000).substr(0, 40) +
                       "... cut to the 9999 characters a statement may have"),
              std::string::npos)
        << name;
  EXPECT_EQ(log.find("Statement setstring(la;"), std::string::npos);
}

}  // namespace
}  // namespace qv
