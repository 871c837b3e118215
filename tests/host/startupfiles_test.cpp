// game.nfo, config.cfg and the window's geometry: the values the start-up
// takes from them, and one clear error for a value it cannot use.
#include <gtest/gtest.h>

#include "host/configfile.h"
#include "host/gameinfofile.h"
#include "host/startuperror.h"
#include "host/windowgeometry.h"
#include "support/scratchfolder.h"

namespace qv {
namespace {

using test::ScratchFolder;
using test::writefile;

TEST(GameInfoFile, TitleAndSizes) {
  ScratchFolder s;
  writefile(s / "game.nfo", "A:B*C\r\n400\r\n640\r\n");
  const GameInfo g = readgameinfo(s / "game.nfo");
  EXPECT_EQ(g.title, "A:B*C");
  EXPECT_EQ(g.height, 400);
  EXPECT_EQ(g.width, 640);
  writefile(s / "game.nfo", "Plain\n200 \n320");
  EXPECT_EQ(readgameinfo(s / "game.nfo").width, 320);
}

TEST(GameInfoFile, UnusableSizesAreOneClearError) {
  struct Case {
    const char* text;
    const char* says;
  } cases[] = {
      {"T\r\nabc\r\n320\r\n", "line 2 (game height): \"abc\" is not a whole number"},
      {"T\r\n200\r\n3x0\r\n", "line 3 (game width): \"3x0\" is not a whole number"},
      {"T\r\n0\r\n320\r\n", "line 2 (game height): 0 is not a size"},
      {"T\r\n200\r\n-5\r\n", "line 3 (game width): -5 is not a size"},
      {"T\r\n200\r\n99999\r\n", "line 3 (game width): 99999 is not a size"},
      {"T\r\n200\r\n", "line 3 (game width): the line is missing"},
      {"", "line 2 (game height): the line is missing"},
  };
  ScratchFolder s;
  for (const Case& c : cases) {
    writefile(s / "game.nfo", c.text);
    try {
      readgameinfo(s / "game.nfo");
      ADD_FAILURE() << c.text;
    } catch (const StartupError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("game.nfo"), std::string::npos);
    }
  }
}

TEST(GameInfoFile, WideScreenAbove165) {
  EXPECT_FALSE(iswidescreen(165, 100));
  EXPECT_TRUE(iswidescreen(166, 100));
  EXPECT_TRUE(iswidescreen(1920, 1080));
  EXPECT_FALSE(iswidescreen(800, 600));
}

TEST(ConfigFile, Values) {
  struct Case {
    const char* config;  // nullptr: no file
    bool devmode;
    bool vsync;
    int windowmode;
    std::uint32_t provider;
  } cases[] = {
      {nullptr, false, false, 0, provideropengl},
      {nullptr, true, false, 1, provideropengl},
      {"V-Sync = 1\r\nScreenmode = 2\r\nDevice = 1\r\n", false, true, 2, providerdirect3d9},
      {"V-Sync = yes\r\nScreenmode = 0\r\nDevice = 2\r\n", true, false, 0, providerdirect3d11},
      {"Screenmode = -3\r\nDevice = 7\r\n", false, false, 1, 0},
      {"Screenmode = -1\r\n", true, false, 1, provideropengl},
      {"Device = 0\r\n", false, false, 0, provideropengl},
  };
  for (const Case& c : cases) {
    ScratchFolder s;
    if (c.config) writefile(s / "config.cfg", c.config);
    const HostConfig h = readhostconfig(s.path(), c.devmode);
    SCOPED_TRACE(c.config ? c.config : "no file");
    EXPECT_EQ(h.vsync, c.vsync);
    EXPECT_EQ(h.windowmode, c.windowmode);
    EXPECT_EQ(h.providerid, c.provider);
  }
}

TEST(ConfigFile, NumberThatIsNoneIsOneClearError) {
  for (const char* text : {"Screenmode = big\r\n", "Device = 1.5\r\n"}) {
    ScratchFolder s;
    writefile(s / "config.cfg", text);
    try {
      readhostconfig(s.path(), false);
      ADD_FAILURE() << text;
    } catch (const StartupError& e) {
      EXPECT_NE(std::string(e.what()).find("config.cfg"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("is not a whole number"), std::string::npos);
    }
  }
}

TEST(WindowGeometry, ViewportTable) {
  struct Case {
    int mw, mh, gw, gh, mode;
    bool fullscreen;
    int cw, ch, left, top;
    TRect viewport;
  } cases[] = {
      // A window at twice the game size, centred on the monitor.
      {1920, 1080, 640, 400, 2, false, 1280, 800, 320, 140, {0, 0, 1280, 800}},
      {1920, 1080, 640, 400, 1, false, 640, 400, 640, 340, {0, 0, 640, 400}},
      // Pillarbox: aspect 178 against 133, h = 1440.
      {1920, 1080, 800, 600, 0, true, 1920, 1080, 0, 0, {240, 0, 1680, 1080}},
      // Letterbox: aspect 125 against 178, v = 720.
      {1280, 1024, 1920, 1080, 0, true, 1280, 1024, 0, 0, {0, 152, 1280, 872}},
      // Equal aspects fill the monitor.
      {1920, 1080, 1280, 720, 0, true, 1920, 1080, 0, 0, {0, 0, 1920, 1080}},
      // Aspects that round alike count as equal (178 and 178).
      {1920, 1080, 1366, 768, 0, true, 1920, 1080, 0, 0, {0, 0, 1920, 1080}},
      // A multiple beyond the largest picture is cut.
      {1920,
       1080,
       640,
       400,
       1000,
       false,
       16000,
       10000,
       960 - 8000,
       540 - 5000,
       {0, 0, 16000, 10000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.mw << "x" << c.mh << " game " << c.gw << "x" << c.gh << " mode " << c.mode);
    const WindowGeometry g = windowgeometry(c.mw, c.mh, c.gw, c.gh, c.mode);
    EXPECT_EQ(g.fullscreen, c.fullscreen);
    EXPECT_EQ(g.clientwidth, c.cw);
    EXPECT_EQ(g.clientheight, c.ch);
    EXPECT_EQ(g.left, c.left);
    EXPECT_EQ(g.top, c.top);
    EXPECT_EQ(g.viewport, c.viewport);
  }
  const WindowGeometry p = windowgeometry(1920, 1080, 800, 600, 0);
  EXPECT_EQ(p.monitoraspect, 178);
  EXPECT_EQ(p.gameaspect, 133);
}


// A window larger than the desktop's usable area gets the largest multiple
// that fits it (at least 1), centred in that area; a resized window's picture
// is fitted as the full screen's is.
TEST(WindowGeometry, TheMultipleIsCutToTheUsableAreaAndResizedWindowsAreFitted) {
  struct Case {
    int mode;
    TRect usable;
    int multiple, left, top;
  } cases[] = {
      // 1920 x 1200 asked on a 1280 x 800 desktop: 2 fits exactly.
      {3, {0, 0, 1280, 800}, 2, 0, 0},
      // A 24-pixel panel on top leaves 776 rows: only 1 fits, centred below it.
      {3, {0, 24, 1280, 800}, 1, 320, 412 - 200},
      // What fits stays as asked.
      {1, {0, 24, 1280, 800}, 1, 320, 212},
      // A desktop smaller than the game still gets the game at its own size.
      {2, {0, 0, 600, 300}, 1, 300 - 320, 150 - 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " usable height "
                                      << c.usable.bottom - c.usable.top);
    const WindowGeometry g = windowgeometry(1280, 800, 640, 400, c.mode, c.usable);
    EXPECT_EQ(g.multiple, c.multiple);
    EXPECT_EQ(g.clientwidth, 640 * c.multiple);
    EXPECT_EQ(g.clientheight, 400 * c.multiple);
    EXPECT_EQ(g.left, c.left);
    EXPECT_EQ(g.top, c.top);
    EXPECT_EQ(g.viewport, (TRect{0, 0, 640 * c.multiple, 400 * c.multiple}));
  }
  // Wider than the game: pillarbox; taller: letterbox; the same aspect: all of it.
  EXPECT_EQ(fittedviewport(1000, 400, 320, 200), (TRect{180, 0, 820, 400}));
  EXPECT_EQ(fittedviewport(640, 600, 320, 200), (TRect{0, 100, 640, 500}));
  EXPECT_EQ(fittedviewport(960, 600, 320, 200), (TRect{0, 0, 960, 600}));
}

}  // namespace
}  // namespace qv
