// The console in developer mode, shown by the player headless: its message
// lines stay below the developer line and inside the screen, however many the
// list holds (the fixture's 320 x 200 console, a third of the screen high,
// has room for one).
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "platform/image.h"
#include "support/builtgame.h"
#include "support/playerrun.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

bool bright(const Image& img, int x, int y) {
  const std::uint32_t c = img.argb(x, y);
  return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) > 300;
}

TEST(DevConsole, LinesStayBelowTheDeveloperLineAndOnTheScreen) {
  test::BuiltGame game("minimal");
  ASSERT_TRUE(game.ok()) << game.result().output;
  test::playerfolders(game.folder().path());
  const fs::path events = game.folder() / "console.events", closed = game.folder() / "closed.png",
                 open = game.folder() / "open.png";
  // The pointer on free floor (the line reads "walkmap" and the frame rate),
  // then the console key.
  test::writefile(events, "100 mousemove 200 150\n150 keydown 220\n151 keyup 220\n");
  const auto r = test::runprogram({test::playerpath(), "-devmode", "--data", game.data().string(),
                                   "--headless", "--ticks", "160", "--events", events.string(), "--shot",
                                   "140:" + closed.string(), "--shot", "160:" + open.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  std::string why;
  const std::optional<Image> before = loadimage(closed.string(), why), after = loadimage(open.string(), why);
  ASSERT_TRUE(before && after) << why;

  // The developer line's rows, from the shot without the console.
  int lastrow = -1;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < before->width / 2; ++x)
      if (bright(*before, x, y)) lastrow = y;
  ASSERT_GT(lastrow, 1);
  // With the console open, what is bright down to that row is the developer
  // line's own text, seen through the console: no message line is drawn there,
  // nor cut at the top edge.
  int strays = 0;
  for (int y = 0; y <= lastrow; ++y)
    for (int x = 0; x < after->width; ++x)
      if (bright(*after, x, y) && !bright(*before, x, y)) ++strays;
  EXPECT_EQ(strays, 0);
  // The newest message is shown, below the developer line.
  bool shown = false;
  for (int y = lastrow + 1; y < 200 / 3 - 24 && !shown; ++y)
    for (int x = 0; x < after->width && !shown; ++x) shown = bright(*after, x, y);
  EXPECT_TRUE(shown);
}

// The console's version line names the device in a few words, so that in a
// 640-pixel game it stands whole inside the console, right-aligned; the
// driver's full texts go to the log.
TEST(DevConsole, TheVersionLineFitsA640PixelScreen) {
  std::string pictures = test::readfile(fs::path(test::fixturepath("minimal")) / "images/recipes.txt");
  const std::size_t hall = pictures.find("hall.png:");
  ASSERT_NE(hall, std::string::npos);
  // One colour behind the console, so that only letters differ within a column.
  pictures.replace(hall, pictures.find('\n', hall) - hall, "hall.png: image 640x400 #304050");
  std::string settings = test::readfile(fs::path(test::fixturepath("minimal")) / "build.cfg");
  for (auto [key, value] : {std::pair{"height = 200", "height = 400"}, {"width = 320", "width = 640"}}) {
    const std::size_t at = settings.find(key);
    ASSERT_NE(at, std::string::npos) << key;
    settings.replace(at, std::string(key).size(), value);
  }
  test::BuiltGame game("minimal", {{"images/recipes.txt", pictures}, {"build.cfg", settings}});
  ASSERT_TRUE(game.ok()) << game.result().output;
  const fs::path events = game.folder() / "console.events", open = game.folder() / "open.png",
                 log = game.folder() / "run.log";
  test::writefile(events, "100 mousemove 600 380\n150 keydown 220\n151 keyup 220\n");
  test::playerfolders(game.folder().path());
  const auto r = test::runprogram({test::playerpath(), "-devmode", "--data", game.data().string(), "--headless",
                                   "--ticks", "160", "--events", events.string(), "--shot",
                                   "160:" + open.string(), "--log", log.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  std::string why;
  const std::optional<Image> shot = loadimage(open.string(), why);
  ASSERT_TRUE(shot) << why;
  ASSERT_EQ(shot->width, 640);

  // The line's letters: what differs, in the input box's rows below the top
  // of the version line, from the box's row just above it.
  const int h = 400 / 3, clear = h - 22;
  int left = shot->width, right = -1;
  for (int x = 20; x < shot->width - 3; ++x)
    for (int y = h - 20; y < h - 3; ++y)
      if (shot->argb(x, y) != shot->argb(x, clear)) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  ASSERT_GE(right, 0) << "no version line";
  EXPECT_GT(left, 20) << "the version line starts at the left edge or beyond it";
  EXPECT_LE(right, shot->width - 5);
  EXPECT_GE(right, shot->width - 14);
  EXPECT_NE(test::readfile(log).find("Graphics device: OpenGL "), std::string::npos);
}

}  // namespace
}  // namespace qv
