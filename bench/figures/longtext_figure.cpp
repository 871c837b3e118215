// longtext: the player headless for 400 ticks on a game showing a text line of
// 65,536 characters against one showing a line of 128 characters, both running
// far off the screen: the ratio of their processor times (all the player's
// threads), medians of three runs each. Goal: at most 1.25.

#include <string>

#include "figure.h"
#include "minimalplays.h"

int main() {
  using namespace qv;
  // "ab" doubled by the script into 2 << doublings characters.
  const auto doubled = [](int doublings) {
    std::string intro = "setstring(t;ab)\n";
    for (int i = 0; i < doublings; ++i) intro += "setstring(t;[t][t])\n";
    return figure::minimalwithintro(intro + "textout(1;[t];10;10)\n");
  };
  const test::ScratchFolder scratch;
  const figure::MinimalPlay shortline(scratch.path(), "short", doubled(6));
  const figure::MinimalPlay longline(scratch.path(), "long", doubled(15));
  return figure::print("longtext", figure::playratio(3, 400, longline, shortline), 1.25) ? 0 : 1;
}
