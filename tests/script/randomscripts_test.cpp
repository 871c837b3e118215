// Seeded random scripts, well formed or not, run through every source: each
// source must come to its end, and nothing may crash or upset the sanitizers.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "script/commandexecutor.h"
#include "script/eventblocks.h"
#include "scriptfixture.h"

using namespace qv;
using namespace qv::testing;

namespace {

class RandomScripts : public ScriptTest {};

const char* const pieces[] = {
    "setnum(v1;+1)", "setnum(v2;[v1]*2)", "setnum(v3;abc)", "setnum(v1;7/2)", "sqrt(v2)",
    "randomnum(v3;6)", "setstring(s1;x[v1])", "setbool(b1;1)", "setbool(b1;0)", "foo(1)",
    "wait(0.5)", "timer(1)", "c1(2)", "c2()", "c1(x)", "exchange(self;anna)",
    "setlanguage(origin)", "if_num(v1;>2)", "ifnot_bool(b1;true)", "if_room(hall)",
    "if_room(yard)", "if_keydown(space)", "if_rom(x)", "if_num(v1;abc)", "if_textscene(a;99;1;1)",
    "ifnot_mousewheel(up)", "{", "}", "{", "}", "a(", ")", "on (click)", "on (enter)",
    "level (1)", "row (2;x)", " ", "   ", "\t", "(", ";",
};

StringList randomscript(std::mt19937& rng) {
  std::uniform_int_distribution<int> count(0, 80);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> breakline(0, 5);
  StringList lines(1);
  for (int n = count(rng); n > 0; --n) {
    lines.back() += pieces[pick(rng)];
    if (breakline(rng) == 0) lines.emplace_back();
  }
  return lines;
}

// Fetches and runs statements with the source's context flag set; false when
// the source did not come to its end within the bound.
bool runtoend(const char* source, bool* flag, int index = 4999) {
  for (int i = 0; i < 20000; ++i) {
    mv.statementfetched = false;
    const std::string statement = nextcommand(source, index);
    if (statement == end) return true;
    if (flag) *flag = true;
    docommand(statement);
    if (flag) *flag = false;
  }
  return false;
}

TEST_F(RandomScripts, EverySourceEnds) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SetUp();
    std::mt19937 rng(seed);
    const StringList script = randomscript(rng);
    std::string joined;
    for (const std::string& line : script) joined += line;

    mainscript(script);
    cutscene(script);
    mv.loop1list = script;
    mv.loop2list = {joined};
    mv.functionslots[3].scriptpart = script;
    mv.enterexitqueue = script;
    for (const char* event : {"click", "enter", "1", "2"})
      for (const char* header : {"on", "level", "row"}) {
        getevent(script, event, false, header);
        getevent(script, event, true, header);
      }
    mv.eventqueue.insert(mv.eventqueue.end(), script.begin(), script.end());

    EXPECT_TRUE(runtoend("mai", &mv.inmainscript)) << seed;
    EXPECT_TRUE(runtoend("cut", &mv.incutscenescript, 2)) << seed;
    EXPECT_FALSE(mv.cutmode.incutscene) << seed;
    EXPECT_TRUE(runtoend("obo", &mv.inenterexit)) << seed;
    EXPECT_TRUE(runtoend("obj", nullptr)) << seed;
    mv.currentfunction = 3;
    EXPECT_TRUE(runtoend("obf3", &mv.infunction)) << seed;
    for (const char* loop : {"ob2", "ob3"}) {
      EXPECT_TRUE(runtoend(loop, loop[2] == '2' ? &mv.inloop1 : &mv.inloop2)) << seed;
      // A loop block ends at its start, ready for the next tick, and ends again.
      EXPECT_TRUE(runtoend(loop, nullptr)) << seed;
    }
    EXPECT_LE(mv.eventqueue.size(), 1u) << seed;
    EXPECT_LE(mv.enterexitqueue.size(), 1u) << seed;
  }
}

}  // namespace
