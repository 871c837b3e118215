// A random input stream with extreme pointer positions (the ends of int among
// them) given to the player program as its --events file, on the demo: the
// positions are clamped to the window before any hit test, so the run ends
// normally with no report of the sanitizers.
#include <gtest/gtest.h>

#include <algorithm>

#include "hostileinput/randominput.h"
#include "support/builtgame.h"
#include "support/playerrun.h"

namespace qv {
namespace {

TEST(RandomInputRun, ExtremePointerPositionsFromTheEventsFile) {
  const test::ScratchFolder& demo = test::demofolder();
  test::ScratchFolder work;
  test::playerfolders(work.path());
  std::vector<test::RandomInput> inputs = test::randominputs(7, 500);
  // The case that overflowed in the task bar's hit test, once the bar shows.
  for (int tick : {5, 250, 499}) {
    test::RandomInput in;
    in.tick = tick;
    in.kind = "mousemove";
    in.a = in.b = -2147483647 - 1;
    inputs.push_back(in);
  }
  std::stable_sort(inputs.begin(), inputs.end(), [](const auto& a, const auto& b) { return a.tick < b.tick; });
  test::writefile(work / "input.events", test::eventsfile(inputs));
  const auto r = test::runprogram({test::playerpath(), "--data", (demo / "data").string(), "--headless",
                                   "--ticks", "500", "--events", (work / "input.events").string(), "--log", "-"});
  EXPECT_EQ(r.status, 0) << r.output.substr(0, 4000);
  EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << r.output.substr(0, 4000);
  EXPECT_EQ(r.output.find("ERROR: AddressSanitizer"), std::string::npos);
}

}  // namespace
}  // namespace qv
