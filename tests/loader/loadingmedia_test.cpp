#include <filesystem>
#include <fstream>

#include "gamedata/readgamedat.h"
#include "loadertest.h"
#include "platform/zip.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

class MediaTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    loaderhooks() = LoaderHooks{};
    zipmaster().reset();
    root = fs::path(TEST_BINARY_DIR) / "mediatest";
    fs::remove_all(root);
    fs::create_directories(root / "work");
    fs::create_directories(root / "exe/data");
    mv.temppath = (root / "work").string();
    mv.exepath = (root / "exe").string();
  }
  void TearDown() override {
    loaderhooks() = LoaderHooks{};
    LoaderTest::TearDown();
  }
  fs::path root;
};

TEST_F(MediaTest, MenuBox) {
  loaderhooks().textwidth = [](const std::string& t, int) { return t.size() == 5 ? 50 : 150; };
  mv.gamefonts[1].patheight = 20;
  loadcursorimages();
  EXPECT_EQ(mv.menumargin, 20);
  EXPECT_EQ((TRect{mv.menuleft, mv.menutop, mv.menuright, mv.menubottom}), (TRect{190, 90, 450, 390}));
}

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
  SetUp();
  mv.coininterface = true;
  mv.coinroomname = "none";
  loadcoinimages();
  EXPECT_FALSE(mv.coininterface);
  EXPECT_EQ(mv.coinmenuroom, -1);
}

TEST_F(MediaTest, WalkSounds) {
  std::ofstream(root / "work/step.wav") << "RIFF";
  mv.soundpool.name[0] = "step";
  mv.soundpool.endung[0] = "wav";
  mv.soundpool.name[1] = "Loud";
  mv.soundpool.endung[1] = "wav";
  mv.roomcharcount = 4;
  mv.roomchars[1].walksound_name = "Step";
  mv.roomchars[2].walksound_name = "step";
  mv.roomchars[3].walksound_name = "Loud";  // the catalogue must hold it in lower case
  mv.roomchars[4].walksound_name = "";
  std::vector<int> opened;
  loaderhooks().openwalksound = [&](Rroomchar& rc, const std::string& file) {
    opened.push_back(static_cast<int>(&rc - &mv.roomchars[1]) + 1);
    EXPECT_EQ(file, (root / "work/step.wav").string());
  };
  loadwalksounds();
  EXPECT_EQ(opened, (std::vector<int>{1, 2}));
  EXPECT_TRUE(mv.roomchars[1].walksound_on);
  EXPECT_FALSE(mv.roomchars[3].walksound_on);
  EXPECT_FALSE(mv.roomchars[4].walksound_on);
}

}  // namespace
}  // namespace qv
