// Random input streams on the bundled demo, as a careless player or a broken
// input device gives them: pointer moves, presses and releases at any
// position (extreme ones among them: the ends of int, far outside the window,
// the window's edges), keys and the wheel, from a seed. They run in the test
// process on the loaded demo (many streams), or as an --events file of the
// player program. Under the sanitizers any undefined behaviour or bad access
// ends the test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "gamedata/closerequest.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gameloop/instancecheck.h"
#include "gameloop/keyboard.h"
#include "gameloop/mousebuttons.h"
#include "gameloop/pointer.h"
#include "gameloop/tickdriver.h"
#include "media/timerspeed.h"
#include "platform/audio.h"
#include "platform/zip.h"
#include "support/builtgame.h"
#include "support/testhost.h"
#include "support/world.h"

namespace qv::test {

struct RandomInput {
  int tick = 0;
  std::string kind;  // as in an --events line
  int a = 0, b = 0;
  std::string button;
};

// About one input every other tick for ticks ticks.
inline std::vector<RandomInput> randominputs(unsigned seed, int ticks) {
  std::mt19937 random(seed);
  auto pick = [&random](int n) { return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(random)); };
  static const std::vector<int> extremes = {INT_MIN, INT_MAX, INT_MIN + 1, -1, 0, 1, 639, 640, 641,
                                            479, 480, 481, -100000, 100000, 1 << 30};
  auto coordinate = [&](int span) { return pick(4) == 0 ? extremes[pick(extremes.size())] : pick(span + 100) - 50; };
  static const std::vector<std::string> buttons = {"mbleft", "mbright", "mbmiddle"};
  static const std::vector<int> keys = {27, 13, 32, 65, 78, 112, 122, 220, 37, 38, 39, 40, 107, 109, 19};
  std::vector<RandomInput> out;
  for (int t = 1; t <= ticks; t += 1 + pick(3)) {
    RandomInput in;
    in.tick = t;
    switch (pick(9)) {
      case 0: case 1: case 2: in.kind = "mousemove"; break;
      case 3: in.kind = "mousedown"; break;
      case 4: in.kind = "mouseup"; break;
      case 5: in.kind = "keydown"; in.a = pick(3) ? keys[pick(keys.size())] : pick(256); break;
      case 6: in.kind = "keyup"; in.a = keys[pick(keys.size())]; break;
      case 7: in.kind = "keypress"; in.a = 32 + pick(224); break;
      default: in.kind = pick(2) ? "wheelup" : "wheeldown"; break;
    }
    if (in.kind.starts_with("mouse")) {
      in.a = coordinate(640);
      in.b = coordinate(480);
      in.button = buttons[pick(buttons.size())];
    }
    out.push_back(in);
  }
  return out;
}

inline std::string eventsfile(const std::vector<RandomInput>& inputs) {
  std::string text;
  for (const RandomInput& in : inputs) {
    text += std::to_string(in.tick) + " " + in.kind;
    if (!in.button.empty() && in.kind != "mousemove") text += " " + in.button;
    if (in.kind.starts_with("mouse")) text += " " + std::to_string(in.a) + " " + std::to_string(in.b);
    else if (in.kind.starts_with("key")) text += " " + std::to_string(in.a);
    text += "\n";
  }
  return text;
}

inline void deliverinput(const RandomInput& in) {
  const MouseButton button = in.button == "mbright"    ? MouseButton::right
                             : in.button == "mbmiddle" ? MouseButton::middle
                                                       : MouseButton::left;
  if (in.kind == "mousemove") mousemove(0, in.a, in.b);
  else if (in.kind == "mousedown") mousedown(button, 0, in.a, in.b);
  else if (in.kind == "mouseup") mouserelease(button, 0, in.a, in.b);
  else if (in.kind == "keydown") keydown(static_cast<std::uint16_t>(in.a), 0);
  else if (in.kind == "keyup") keyup(static_cast<std::uint16_t>(in.a));
  else if (in.kind == "keypress") keypress(static_cast<std::uint16_t>(in.a));
  else if (in.kind == "wheelup") wheelup();
  else wheeldown();
}

// The demo built once for the test program.
inline const ScratchFolder& demofolder() {
  static ScratchFolder folder;
  static const ProgramResult built = runprogram({gamebuilderpath(), "--key", passlinekeypath(),
                                                 PLAYER_SOURCE_DIR "/games/demo", (folder / "data").string()});
  EXPECT_EQ(built.status, 0) << built.output;
  return folder;
}

// Streams of seeds first .. first + count - 1, ticks ticks each, one after the
// other on the demo loaded once in this process. A game that closes (Esc and
// the menu's quit) is taken back, so every stream runs all its ticks.
inline void runrandominputs(unsigned first, int count, int ticks) {
  namespace fs = std::filesystem;
  const ScratchFolder& demo = demofolder();
  ScratchFolder folders;
  fs::create_directories(folders / "work");
  fs::create_directories(folders / "user/saves");
  audio::init(audio::Output::buffer);
  resetmainvars();
  takecloserequest();
  TestHost host;
  zipmaster().reset();
  settimerspeed(50);
  setlogsink([](const std::string&) {});
  mv.exepath = demo.path();
  mv.temppath = (folders / "work").string();
  mv.userpath = (folders / "user").string();
  test::gamescreen();
  mv.viewport = {0, 0, 640, 480};
  mv.gametitle = "qvtest-randominput-" + std::to_string(::getpid());
  mv.gamestate = GameState::prepreloading;
  {
    TickDriver run(1);
    ASSERT_TRUE(run.rununtil([] { return mv.gamestate == GameState::ingame; }, 400)) << gamestatename(mv.gamestate);
    for (unsigned seed = first; seed < first + static_cast<unsigned>(count); ++seed) {
      const std::vector<RandomInput> inputs = randominputs(seed, ticks);
      std::size_t next = 0;
      const int start = run.ticks();
      run.beforetick = [&](int tick) {
        for (; next < inputs.size() && inputs[next].tick <= tick - start; ++next) deliverinput(inputs[next]);
        // A QUIT the stream chose in the built-in menu is dropped: the stream
        // goes on in the game.
        takecloserequest();
      };
      // A game that closed anyway runs no more ticks: the streams end there.
      while (!run.closed() && run.ticks() - start < ticks) {
        run.runticks(1);
        takecloserequest();
      }
      run.beforetick = nullptr;
    }
  }
  gameinstancelock().release();
  zipmaster().reset();
  setlogsink(nullptr);
  audio::shutdown();
}

}  // namespace qv::test
