// Functions that start functions, played by the player headless for 400 ticks:
// one that starts itself again after a long pass of text lines, and two that
// start each other. Each tick they run at most the tick's script work, however
// they are started, and their saves show the work going on from tick to tick.
#include <gtest/gtest.h>

#include <string>

#include "support/playedgame.h"

namespace qv {
namespace {

// limits.cfg's script work of one tick, in statements.
constexpr int tickwork = 20000;
// A pass: the count, the text lines and the start of the next pass.
constexpr int lines = 5000;
constexpr int pass = lines + 2;

// A cutscene that counts its passes, sets a text line `lines` times and ends with then.
std::string onepass(const std::string& name, const std::string& then) {
  return "//Cutscene " + name + "\nsetnum(passes;+1)\n@@repeat " + std::to_string(lines) +
         "\ntextout(7;line seven;10;10)\n@@end\n" + then + "\n";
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
  struct Case {
    const char* what;
    std::string first, more;
  } cases[] = {
      {"itself", "work", onepass("work", "function(work;-1)")},
      {"each other", "ping", onepass("ping", "function(pong;-1)") + onepass("pong", "function(ping;-1)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const test::PlayedGame p =
        test::playminimal(test::minimalwithintro("function(" + c.first + ";-1)\n" + twosaves, c.more), 400);
    // A hundred ticks lie between the saves. Each tick runs passes up to the
    // tick's work and stops inside the pass that goes past it: at least one
    // pass a tick, and no more statements than the tick's work and one pass.
    // Started at once and uncounted, the passes would nest sixteen deep in
    // every tick.
    const int first = savednumber(p.saves() / "save.001", "passes");
    const int second = savednumber(p.saves() / "save.002", "passes");
    ASSERT_GT(first, 0) << p.log().substr(0, 4000);
    EXPECT_NE(test::readfile(p.saves() / "save.002").find("\nu;" + c.first + ";"), std::string::npos);
    EXPECT_GE(second - first, 100);
    EXPECT_LE((second - first) * pass, 100 * (tickwork + pass));
    EXPECT_NE(p.log().find("Scripts ran the work of 20000 statements in one tick"), std::string::npos);
    EXPECT_EQ(p.log().find("nested more than"), std::string::npos);
  }
}

}  // namespace
}  // namespace qv
