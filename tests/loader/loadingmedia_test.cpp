/*
 * Checks the media loaders that run after the game data: the menu box placed from the first game
 * font, the coin interface's room extent, and walk sounds opened from the sound catalogue. Each
 * test works in a "mediatest" folder under the test binary directory. SetUp wipes and recreates
 * that folder and points temppath and exepath into it, so no files carry over from an earlier run.
 * Results are read back from the shared mv state.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "gameloop/readgamedat.h"
#include "loadertest.h"
#include "platform/audio.h"
#include "platform/zip.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The zip state is reset in SetUp as well, so archive settings from another test do not reach
// these loaders.
class MediaTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    zipmaster().reset();
    root = fs::path(TEST_BINARY_DIR) / "mediatest";
    fs::remove_all(root);
    fs::create_directories(root / "work");
    fs::create_directories(root / "exe/data");
    mv.temppath = (root / "work").string();
    mv.exepath = (root / "exe").string();
  }
  void TearDown() override { LoaderTest::TearDown(); }
  fs::path root;
};

TEST_F(MediaTest, MenuBox) {
  Rfont& font = mv.gamefonts[1];  // every glyph 10 pixels wide
  font.charsetname = "westerneurope";
  font.charwidths.fill(10);
  font.patheight = 20;
  loadcursorimages();
  // A margin of 20 matches the font's pattern height of 20. The box is 260 wide and 300 high.
  EXPECT_EQ(mv.menumargin, 20);
  EXPECT_EQ((TRect{mv.menuleft, mv.menutop, mv.menuright, mv.menubottom}), (TRect{190, 90, 450, 390}));
}

// SetUp runs again for each case to clear mv. The room is found although coinroomname is "Coins"
// and the room is "coins". In the first case the rect is the object at 30,20 grown by its 100 by
// 40 size. In the second, the anchor at 10,10 pulls the left and top edges out to 9,9 while the
// object still sets the right and bottom.
TEST_F(MediaTest, CoinRoomExtent) {
  struct Case {
    int ax, ay;
    TRect rect;
  } cases[] = {{60, 40, {30, 20, 130, 60}}, {10, 10, {9, 9, 130, 60}}};
  for (auto c : cases) {
    SetUp();
    mv.coininterface = true;
    mv.coinroomname = "Coins";
    mv.coinanchorx = c.ax;
    mv.coinanchory = c.ay;
    mv.rooms[1].name = "coins";
    mv.gameobjs[1].width = 100;
    mv.gameobjs[1].height = 40;
    mv.gameobjs[1].frame.edit()[2][5].image2 = "coin";
    Rroomobj& o = mv.rooms[1].objekt.edit()[3];
    o.instance = "c";
    o.sourcenum = 1;
    o.position = {30, 20};
    Rroomobj& plain = mv.rooms[1].objekt.edit()[4];  // a type with no images does not count
    plain.instance = "p";
    plain.sourcenum = 2;
    plain.position = {500, 500};
    loadcoinimages();
    EXPECT_EQ(mv.coinmenuroom, 1);
    EXPECT_EQ(mv.coinrect, c.rect);
  }
  // A coin room name that no room has turns the coin interface off and leaves coinmenuroom at -1.
  SetUp();
  mv.coininterface = true;
  mv.coinroomname = "none";
  loadcoinimages();
  EXPECT_FALSE(mv.coininterface);
  EXPECT_EQ(mv.coinmenuroom, -1);
}

// Needs the sox program on the path: it writes a 0.1 second tone as step.wav into the work folder,
// and the test stops if sox fails.
TEST_F(MediaTest, WalkSounds) {
  ASSERT_TRUE(audio::init(audio::Output::buffer)) << audio::lasterror();
  ASSERT_EQ(std::system(("sox -D -r 22050 -c 1 -n -b 16 '" + (root / "work/step.wav").string() +
                         "' synth 0.1 sine 300").c_str()),
            0);
  mv.soundpool.name[0] = "step";
  mv.soundpool.endung[0] = "wav";
  mv.soundpool.name[1] = "Loud";
  mv.soundpool.endung[1] = "wav";
  mv.roomcharcount = 4;
  mv.roomchars[1].walksound_name = "Step";
  mv.roomchars[2].walksound_name = "step";
  mv.roomchars[3].walksound_name = "Loud";  // the catalogue must hold it in lower case
  mv.roomchars[4].walksound_name = "";
  // Walk sound names "Step" and "step" both open the catalogue entry "step". The empty name opens
  // nothing, and only opened sounds are switched on.
  loadwalksounds();
  std::vector<int> opened;
  for (int i = 1; i <= 4; ++i)
    if (mv.roomchars[i].walksound != 0) opened.push_back(i);
  EXPECT_EQ(opened, (std::vector<int>{1, 2}));
  EXPECT_TRUE(mv.roomchars[1].walksound_on);
  EXPECT_FALSE(mv.roomchars[3].walksound_on);
  EXPECT_FALSE(mv.roomchars[4].walksound_on);
  // Audio is shut down only when the body reaches this line.
  audio::shutdown();
}

}  // namespace
}  // namespace qv
