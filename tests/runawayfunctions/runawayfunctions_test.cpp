// Functions that start functions, played by the player headless for 400 ticks:
// one that starts itself again after a thousand text lines, and two that start
// each other. Each tick they run at most the tick's script work, so they take
// about the processor time of a game whose functions run that work every tick
// without starting any, and their saves show the work going on from tick to
// tick.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/playedgame.h"

namespace qv {
namespace {

// limits.cfg's script work of one tick, in statements.
constexpr int tickwork = 20000;

// A cutscene that counts its passes, sets a text line a thousand times and ends with then.
std::string thousandlines(const std::string& name, const std::string& then) {
  return "//Cutscene " + name + "\nsetnum(passes;+1)\n@@repeat 1000\ntextout(7;line seven;10;10)\n@@end\n" +
         then + "\n";
}

// Saves 1 and 2 a hundred ticks apart, once the first cutscene has ended.
const std::string twosaves = "timer(2)\nsavegame(1)\ntimer(4)\nsavegame(2)\n";

// The number variable's value in a save, from its "i" line.
int savednumber(const std::filesystem::path& save, const std::string& name) {
  const std::string text = test::readfile(save);
  const std::string key = "\ni;" + name + ";";
  const auto at = text.find(key);
  if (at == std::string::npos) return -1;
  return std::stoi(text.substr(at + key.size()));
}

TEST(RunawayFunctions, TakeNoMoreThanTheTickWork) {
  // Two functions that run twenty passes of the thousand lines, endlessly and
  // without starting any: each source stops at its share of the tick, so
  // together they do the tick's whole work every tick.
  std::string busy;
  for (const char* name : {"work", "more"})
    busy += std::string("//Cutscene ") + name + "\n@@repeat 20\nsetnum(passes;+1)\n@@repeat 1000\n" +
            "textout(7;line seven;10;10)\n@@end\n@@end\n";
  const test::PlayedGame plain =
      test::playminimal(test::minimalwithintro("function(work;-1)\nfunction(more;-1)\n", busy), 400);
  struct Case {
    const char* what;
    std::string first, more;
  } cases[] = {
      {"itself", "work", thousandlines("work", "function(work;-1)")},
      {"each other", "ping", thousandlines("ping", "function(pong;-1)") + thousandlines("pong", "function(ping;-1)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const test::PlayedGame p =
        test::playminimal(test::minimalwithintro("function(" + c.first + ";-1)\n" + twosaves, c.more), 400);
    std::printf("%s: %.2f s against %.2f s of the plain game\n", c.what, p.seconds, plain.seconds);
    EXPECT_LT(p.seconds, 1.5 * plain.seconds);
    // A hundred ticks between the saves, each running passes of 1002
    // statements (each worth one at least) up to the tick's work and a few
    // past it: at least one pass a tick, at most one more than the work holds.
    const int first = savednumber(p.saves() / "save.001", "passes");
    const int second = savednumber(p.saves() / "save.002", "passes");
    ASSERT_GT(first, 0) << p.log().substr(0, 4000);
    EXPECT_NE(test::readfile(p.saves() / "save.002").find("\nu;" + c.first + ";"), std::string::npos);
    EXPECT_GE(second - first, 100);
    EXPECT_LE(second - first, 100 * (tickwork / 1002 + 1));
    EXPECT_NE(p.log().find("Scripts ran the work of 20000 statements in one tick"), std::string::npos);
    EXPECT_EQ(p.log().find("nested more than"), std::string::npos);
  }
}

}  // namespace
}  // namespace qv
