// The composite effect passes on the OpenGL canvas (offscreen driver): the rows
// each heat and underwater layer draws, the shift of each layer, and the ghosts
// of warpspeed and heat leaving the scene opaque, so that the composed frame
// keeps the picture's brightness.
#include <gtest/gtest.h>

#include <memory>

#include "gamedata/mainvars.h"
#include "host/device.h"
#include "host/hostvars.h"
#include "platform/glcanvas.h"
#include "platform/glwindow.h"
#include "platform/imagelist.h"
#include "render/effectpasses.h"
#include "support/hiddenglwindow.h"
#include "support/world.h"

namespace qv {
namespace {

constexpr std::uint32_t red = 0xFFFF0000u, blue = 0xFF0000FFu;

class EffectPassesGlTest : public test::HiddenGlWindowTest<64, 64> {
 protected:
  void SetUp() override {
    ASSERT_NE(window_, nullptr);
    resetmainvars();
    resethostvars();
    std::string error;
    canvas = GlCanvas::create(images, 64, 64, error);
    ASSERT_NE(canvas, nullptr) << error;
    test::ingame();
    mv.frameparity = 0;  // the frame draws member 1 of each pair
  }
  void TearDown() override {
    canvas.reset();
    resetmainvars();
    resethostvars();
  }

  void size(int w, int h) {
    mv.screenwidth = w;
    mv.screenheight = h;
    createrendertargets(*canvas);
  }

  // Red left of column 40, blue from it on, over the whole game.
  void halves(int target) {
    canvas->begintarget(target, 0, true);
    canvas->fillrect(0, 0, 40, mv.screenheight, red, beNormal);
    canvas->fillrect(40, 0, mv.screenwidth - 40, mv.screenheight, blue, beNormal);
  }

  Image drawn() { return canvas->readtarget(mv.scenetarget + 1); }

  ImageList images;
  std::unique_ptr<GlCanvas> canvas;
};

int redof(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
int alphaof(std::uint32_t c) { return static_cast<int>(c >> 24); }

// A layer moved right by 0.7 pixels puts 0.7 of column 39 into column 40, by
// 1.4 pixels all of it; laid at alpha 0x88 that is about 0.37 and 0.53 red.
TEST_F(EffectPassesGlTest, HeatShiftsEachBandsRowsAndKeepsTheRestAndTheAlpha) {
  size(80, 1090);  // taller than the band table's 1081 rows
  Reffects& e = mv.effects;
  e.heat_on = true;
  for (int y = 0; y <= 1080; ++y) e.heat_rows[y] = static_cast<Byte>(y % 3);  // 0, 1, 2, ...
  halves(mv.scenetarget + 1);
  canvas->begintarget(mv.worktarget + 1, 0, true);
  copyrender2(*canvas);
  canvas->begintarget(mv.scenetarget + 1, 0, false);
  heatrender(*canvas);
  const Image shot = drawn();
  const struct {
    int row, red;
  } cases[] = {{0, 0}, {1, 95}, {2, 136}, {1080, 0}, {1084, 0}, {1089, 0}};
  for (const auto& c : cases) {
    EXPECT_NEAR(redof(shot.argb(40, c.row)), c.red, 4) << "row " << c.row;
    EXPECT_EQ(shot.argb(42, c.row), blue) << "row " << c.row;
  }
  for (int y = 0; y < mv.screenheight; ++y)
    ASSERT_EQ(alphaof(shot.argb(60, y)), 255) << "row " << y;
}

// Band 1 moves its rows 0.5 pixels right, band 2 one pixel right, bands 3 and 4
// as far left; rows 56..63 belong to bands 1 and 3, and the later one shows.
TEST_F(EffectPassesGlTest, UnderwaterDrawsEachBandsRowsShifted) {
  size(80, 64);
  mv.effects.underwater_on = true;
  mv.effects.underwater_counter = 0;
  halves(mv.scenetarget + 1);
  canvas->begintarget(mv.worktarget + 1, 0, true);
  copyrender2(*canvas);
  canvas->begintarget(mv.scenetarget + 1, 0, false);
  underwaterrender(*canvas);
  const Image shot = drawn();
  const struct {
    int row, column, red;
  } cases[] = {
      {0, 40, 0},    {30, 39, 255},  // no band: the plain scene
      {5, 40, 128},  {5, 39, 255},   // band 1
      {15, 40, 255}, {15, 41, 0},    // band 2
      {40, 39, 128}, {40, 40, 0},    // band 3
      {50, 39, 0},   {50, 38, 255},  // band 4
      {60, 39, 128}, {60, 40, 0},    // bands 1 and 3: band 3's
  };
  for (const auto& c : cases)
    EXPECT_NEAR(redof(shot.argb(c.column, c.row)), c.red, 4)
        << "row " << c.row << " column " << c.column;
}

TEST_F(EffectPassesGlTest, WarpspeedGhostsTheShownSceneAndKeepsTheAlpha) {
  size(80, 60);
  mv.effects.warpspeed_on = true;
  mv.effects.warpspeed_strength = 62;  // ghosts of alpha 190
  canvas->begintarget(mv.scenetarget, red, true);
  canvas->begintarget(mv.scenetarget + 1, blue, true);
  warpspeedrender(*canvas);
  const std::uint32_t c = drawn().argb(30, 30);
  EXPECT_EQ(alphaof(c), 255);
  // 190/255 red, then 190/255 red over that.
  EXPECT_NEAR(redof(c), 255 - 255 * (65 * 65) / (255 * 255), 4);
  mv.fadestate = FadeState::leer;
  canvas->begintarget(mv.scenetarget + 1, blue, true);
  warpspeedrender(*canvas);
  EXPECT_EQ(drawn().argb(30, 30), blue) << "no ghosts on the empty screen";
}

TEST(EffectMasks, HeatRowsOfOneBand) {
  resetmainvars();
  mv.screenheight = 10;
  Reffects& e = mv.effects;
  for (int y = 0; y <= 1080; ++y) e.heat_rows[y] = 1;
  EXPECT_EQ(heatmask(1), (RowSpans{{0, 10}}));
  EXPECT_TRUE(heatmask(2).empty());
  e.heat_rows[3] = e.heat_rows[4] = e.heat_rows[9] = 2;
  EXPECT_EQ(heatmask(1), (RowSpans{{0, 3}, {5, 9}}));
  EXPECT_EQ(heatmask(2), (RowSpans{{3, 5}, {9, 10}}));
  resetmainvars();
}

TEST(EffectMasks, UnderwaterBandsAtPhases) {
  resetmainvars();
  mv.screenheight = 128;
  const struct {
    int phase, band;
    RowSpans rows;
  } cases[] = {
      {0, 1, {{4, 12}, {56, 64}, {68, 76}, {120, 128}}},
      {0, 2, {{12, 24}, {76, 88}}},
      {0, 3, {{36, 44}, {56, 64}, {100, 108}, {120, 128}}},
      {0, 4, {{44, 56}, {108, 120}}},
      {9, 1, {{0, 3}, {47, 55}, {59, 67}, {111, 119}, {123, 128}}},  // moved up by the phase
  };
  for (const auto& c : cases) {
    mv.effects.underwater_counter = c.phase;
    EXPECT_EQ(underwatermask(c.band), c.rows) << "phase " << c.phase << " band " << c.band;
  }
  resetmainvars();
}

}  // namespace
}  // namespace qv
