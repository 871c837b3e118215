// Clicks under a pointer that has not moved since the choices under it came
// up, run by the player headless: the built-in menu opened by Esc, its
// "Really?" box brought up by a click, and the rows of a text scene, shown
// and shown again after a choice. Each choice is found where the pointer
// stands, so one click takes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "gamedata/mainvars.h"
#include "gamedata/textmetrics.h"
#include "platform/audio.h"
#include "platform/zip.h"
#include "support/builtgame.h"
#include "support/playerrun.h"
#include "support/readbuiltgame.h"
#include "support/testhost.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

struct Point {
  int x = 0, y = 0;
};

// Where the menu's NEW and QUIT items and the halves of its "Really?" box lie
// on the minimal game's screen, read from the game as the player loads it
// (the headless window shows the game at its own size).
struct MenuPlaces {
  Point newitem, quititem, yes, no;
  bool ok = false;
};

MenuPlaces menuplaces(const fs::path& game) {
  resetmainvars();
  test::TestHost host;
  zipmaster().reset();
  audio::init(audio::Output::buffer);
  MenuPlaces p;
  {
    test::ScratchFolder work;
    if (test::readbuiltgame(game, work.path(), 320, 200)) {
      const int H = mv.gamefonts[1].patheight, m = mv.menumargin;
      // The button column, away from its edges, and the middle of each item's rows.
      const int x = (mv.menuright - mv.menucol1 - m + mv.menuright - m / 2) / 2;
      p.newitem = {x, mv.menutop + 6 * H + (H + 10) / 2};
      p.quititem = {x, mv.menutop + 8 * H + (H + 10) / 2};
      const int sw = mv.screenwidth, sh = mv.screenheight, tw = textwidth("Really?", 1);
      p.yes = {sw / 2 - tw / 4 - 2, sh / 2 + H / 2};
      p.no = {sw / 2 + tw / 4 + 2, sh / 2 + H / 2};
      // Neither item lies under the box, so a box coming up under the
      // pointer left on one has no answer there; nor does the "yes" half lie
      // over either item once the box has gone.
      const int boxleft = sw / 2 - tw / 2 - 10, boxright = sw / 2 + tw / 2 + 10;
      const bool buttons = mv.menuright - mv.menucol1 - m < p.yes.x && p.yes.x < mv.menuright - m / 2;
      p.ok = (x < boxleft || x > boxright || p.newitem.y > sh / 2 + H + 3) &&
             (x < boxleft || x > boxright || p.quititem.y > sh / 2 + H + 3) && !buttons;
    }
  }
  audio::shutdown();
  zipmaster().reset();
  return p;
}

std::string click(int tick, Point p) {
  std::ostringstream s;
  s << tick << " mousedown mbleft " << p.x << " " << p.y << "\n"
    << tick + 1 << " mouseup mbleft " << p.x << " " << p.y << "\n";
  return s.str();
}

std::string move(int tick, Point p) {
  return std::to_string(tick) + " mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
}

std::string esc(int tick) {
  return std::to_string(tick) + " keydown 27\n" + std::to_string(tick + 1) + " keyup 27\n";
}

std::string key(int tick, char c) {
  return std::to_string(tick) + " keypress " + std::to_string(static_cast<int>(c)) + "\n";
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The player on game with these events, its message list on standard output.
test::ProgramResult play(const test::BuiltGame& game, const std::string& name, const std::string& events,
                         int ticks) {
  const fs::path work = game.folder() / name;
  const fs::path file = work / "input.events";
  fs::create_directories(work);
  test::writefile(file, events);
  return test::runprogram(test::ownfoldersplayer(
      work, game.data(), {"--ticks", std::to_string(ticks), "--events", file.string(), "--log", "-"}));
}

// The minimal game's intro is over by tick 400: Esc then opens the menu.
TEST(StillPointer, OneClickTakesTheMenuItemOrAnswerThatCameUpUnderThePointer) {
  test::BuiltGame game("minimal");
  ASSERT_TRUE(game.ok()) << game.result().output;
  const MenuPlaces at = menuplaces(game.folder().path());
  ASSERT_TRUE(at.ok) << "an item lies under the \"Really?\" box";

  struct Case {
    const char* what;
    std::string events;
  };
  const Case cases[] = {
      // The pointer rests on NEW when Esc opens the menu: one click brings the
      // box, and "y" answers it (rather than being typed into the slot name).
      {"menu opened under the pointer", move(400, at.newitem) + esc(410) + click(430, at.newitem) + key(440, 'y')},
      // The QUIT box closed with "n" while the pointer is on its "yes" half:
      // two clicks where it stays find no QUIT under it. "yes" from that box
      // is not the answer of the next one: a click on QUIT brings the box
      // back, and a second click where the pointer stays answers nothing. So
      // the game does not quit and goes on to NEW and "y".
      {"box brought up under the pointer",
       esc(400) + move(410, at.quititem) + click(411, at.quititem) + move(420, at.yes) + key(430, 'n') +
           click(435, at.yes) + click(437, at.yes) + move(440, at.quititem) + click(441, at.quititem) +
           click(450, at.quititem) + key(460, 'n') + move(470, at.newitem) + click(471, at.newitem) +
           key(480, 'y')},
  };
  for (const Case& c : cases) {
    const auto r = play(game, c.what[0] == 'm' ? "opened" : "box", c.events, 560);
    EXPECT_EQ(r.status, 0) << c.what << "\n" << r.output;
    EXPECT_EQ(count(r.output, "Saveslot 99 loaded."), 1u) << c.what << "\n" << r.output;
  }
}

// A text scene started some seconds after the intro (which keeps the pointer
// where it was while it runs), one row at a time at the foot of the screen:
// choosing "Again" saves to slot 1 and shows "Enough" in its place, choosing
// that saves to slot 2. The pointer rests there from before the rows first
// show; no move comes between the two clicks.
TEST(StillPointer, OneClickChoosesATextSceneRowShownUnderThePointer) {
  const auto scripts = test::minimalwithloop(
      "if_bool(dooropen;true)\n{\nsetbool(dooropen;false)\ntimer(4)\ntextscene(chat)\n}\n",
      "\n//Cutscene chat\nlevel (1)\n{\nrow (1;Again;true)\n{\nsavegame(1)\ndeactivate(self;1;1)\n"
      "activate(self;1;2)\n}\nrow (2;Enough;false)\n{\nsavegame(2)\nendscene()\n}\n}\n");
  ASSERT_FALSE(scripts.empty());
  test::BuiltGame game("minimal", scripts);
  ASSERT_TRUE(game.ok()) << game.result().output;
  const Point row{160, 196};
  const auto r = play(game, "rows", move(250, row) + click(600, row) + click(900, row), 1000);
  ASSERT_EQ(r.status, 0) << r.output;
  const std::size_t first = r.output.find("Game saved to slot 1."), second = r.output.find("Game saved to slot 2.");
  ASSERT_NE(first, std::string::npos) << "the first click chose no row\n" << r.output;
  ASSERT_NE(second, std::string::npos) << "the second click chose no row\n" << r.output;
  EXPECT_LT(first, second);
}

}  // namespace
}  // namespace qv
