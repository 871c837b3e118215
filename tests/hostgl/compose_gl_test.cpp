// The frame composition on the OpenGL canvas (offscreen driver): the picture
// scaled into a pillarboxed viewport between black bars, the interface over it
// (or drawn straight over the scene), and the negative effect inverting the
// picture over white.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "gamedata/mainvars.h"
#include "host/compose.h"
#include "host/device.h"
#include "host/hostvars.h"
#include "platform/glcanvas.h"
#include "platform/glwindow.h"
#include "platform/imagelist.h"
#include "render/drawdevice.h"
#include "support/hiddenglwindow.h"
#include "support/world.h"

namespace qv {
namespace {

constexpr int clientw = 160, clienth = 100;

class ComposeGlTest : public test::HiddenGlWindowTest<clientw, clienth> {
 protected:
  void SetUp() override {
    ASSERT_NE(window_, nullptr);
    resetmainvars();
    resethostvars();
    std::string error;
    canvas = GlCanvas::create(images, clientw, clienth, error);
    ASSERT_NE(canvas, nullptr) << error;
    // An 80 x 100 game full screen on a 160 x 100 monitor: bars of 40 each side.
    test::gamescreen(80, 100);
    mv.viewport = {40, 0, 120, 100};
    hv().monitorwidth = clientw;
    hv().monitorheight = clienth;
    test::ingame();
    mv.linearfilter = false;
    createrendertargets(*canvas);
  }
  void TearDown() override {
    canvas.reset();
    resetmainvars();
    resethostvars();
  }

  void fill(int target, std::uint32_t color) {
    canvas->begintarget(target, 0, true);
    canvas->fillrect(0, 0, mv.screenwidth, mv.screenheight, color, beNormal);
  }

  // Into a window that shows grey where no step covers it.
  Image compose() {
    canvas->beginwindow(0xFF808080, true);
    composeframe(*canvas);
    return canvas->readwindow();
  }

  ImageList images;
  std::unique_ptr<GlCanvas> canvas;
};

TEST_F(ComposeGlTest, PictureInTheViewportBetweenBlackBars) {
  fill(mv.scenetarget, 0xFFFF0000);
  canvas->begintarget(mv.overlaytarget, 0, true);
  canvas->fillrect(0, 0, 40, 10, 0xFF00FF00, beNormal);  // the interface's top-left quarter row
  const Image shot = compose();
  EXPECT_EQ(shot.argb(10, 50), 0xFF000000u);
  EXPECT_EQ(shot.argb(150, 50), 0xFF000000u);
  EXPECT_EQ(shot.argb(41, 99), 0xFFFF0000u);
  EXPECT_EQ(shot.argb(119, 50), 0xFFFF0000u);
  // Interface pixels scale with the picture: game rows 0..9 are window rows 0..9.
  EXPECT_EQ(shot.argb(40, 0), 0xFF00FF00u);
  EXPECT_EQ(shot.argb(79, 9), 0xFF00FF00u);
  EXPECT_EQ(shot.argb(80, 9), 0xFFFF0000u);
  EXPECT_EQ(shot.argb(40, 10), 0xFFFF0000u);
}

// The scene and the interface composed at game size and copied into the
// window once show what drawing both into the window showed: with point
// filtering every window pixel reads the same texel of each. The window is
// cleared only beside the picture, where the bars are black again however
// it was left.
TEST_F(ComposeGlTest, TheComposedPictureCopiedOnceShowsWhatTheTwoDrawsShowed) {
  test::gamescreen(40, 50);  // twice over in the 80 x 100 viewport
  createrendertargets(*canvas);
  canvas->begintarget(mv.scenetarget, 0, true);
  for (int y = 0; y < 50; y += 5)
    for (int x = 0; x < 40; x += 4)
      canvas->fillrect(x, y, 4, 5, 0xFF000000u | static_cast<std::uint32_t>(x * 6 << 16 | y * 5 << 8 | 0x40),
                       beNormal);
  canvas->begintarget(mv.overlaytarget, 0, true);
  canvas->fillrect(0, 0, 40, 6, 0xFF00FF00, beNormal);
  canvas->fillrect(5, 20, 20, 20, 0x80FF00FF, beNormal);
  canvas->fillrect(15, 30, 20, 10, 0x6000FFFF, beAdd);
  const Image twodraws = compose();

  canvas->beginwindow(0xFFFF0000, true);
  canvas->fillrect(0, 0, clientw, clienth, 0xFF0000FF, beNormal);
  canvas->flush();
  const int composed = drawdevice().composetarget;
  composegamepicture(*canvas, composed);
  canvas->flush();
  const long long before = canvas->drawcounts().draws;
  canvas->beginwindow(0xFF000000, true);
  composeframe(*canvas, composed);
  const Image onecopy = canvas->readwindow();
  // The picture alone: the window's clear left the bars black.
  EXPECT_EQ(canvas->drawcounts().draws - before, 1);
  EXPECT_EQ(onecopy.argb(0, 0), 0xFF000000u);
  EXPECT_EQ(onecopy.argb(159, 99), 0xFF000000u);
  int differing = 0;
  for (int y = 0; y < clienth; ++y)
    for (int x = 0; x < clientw; ++x)
      if (onecopy.argb(x, y) != twodraws.argb(x, y)) ++differing;
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(onecopy.argb(40, 0), 0xFF00FF00u);
}

// The interface drawn straight over the scene shows what its own target
// composed over the scene shows, for the blends the interface draws with;
// darkening (which its target keeps to itself) is where the two differ.
TEST_F(ComposeGlTest, TheInterfaceStraightOverTheSceneShowsWhatItsTargetShows) {
  mv.viewport = {0, 0, 80, 100};
  auto scene = [this] {
    for (int x = 0; x < 80; x += 10)
      canvas->fillrect(x, 0, 10, 100, 0xFF000000u | static_cast<std::uint32_t>(x * 3 << 16 | 0x3060), beNormal);
  };
  auto interface = [this](int blend) {
    canvas->fillrect(0, 0, 80, 8, 0xFF00FF00, beNormal);
    canvas->fillrect(5, 20, 50, 40, 0x80FF00FF, beNormal);
    canvas->fillrect(15, 30, 50, 40, 0x90204080, blend);
    canvas->fillrect(25, 50, 20, 40, 0x60FFFF00, beNormal);
  };
  struct Case {
    int blend;
    bool same;
  } cases[] = {{beNormal, true}, {beUnknown, true}, {beAdd, true}, {beSrcColorAdd, true}, {beShadow, false}};
  for (const Case& c : cases) {
    canvas->begintarget(mv.scenetarget, 0, true);
    scene();
    canvas->begintarget(mv.overlaytarget, 0, true);
    interface(c.blend);
    const Image paired = compose();
    canvas->beginwindow(0xFF000000, true);
    scene();
    interface(c.blend);
    const Image straight = canvas->readwindow();
    int worst = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 80; ++x)
        for (int shift = 0; shift < 24; shift += 8)
          worst = std::max(worst, std::abs(static_cast<int>((paired.argb(x, y) >> shift) & 0xFF) -
                                           static_cast<int>((straight.argb(x, y) >> shift) & 0xFF)));
    if (c.same)
      EXPECT_LE(worst, 1) << "blend " << c.blend;
    else
      EXPECT_GT(worst, 16) << "blend " << c.blend;
  }
}

TEST_F(ComposeGlTest, NegativeInvertsOverWhite) {
  fill(mv.scenetarget, 0xFF4080C0);
  mv.effects.negative_on = true;
  const Image shot = compose();
  const std::uint32_t c = shot.argb(80, 50);
  EXPECT_NEAR(static_cast<int>((c >> 16) & 0xFF), 0xBF, 2);
  EXPECT_NEAR(static_cast<int>((c >> 8) & 0xFF), 0x7F, 2);
  EXPECT_NEAR(static_cast<int>(c & 0xFF), 0x3F, 2);
}

TEST_F(ComposeGlTest, OutsideTheGameNoBarsAreDrawn) {
  fill(mv.scenetarget, 0xFF0000FF);
  mv.gamestate = GameState::preloading;
  const Image shot = compose();
  EXPECT_EQ(shot.argb(80, 50), 0xFF0000FFu);
  EXPECT_EQ(shot.argb(10, 50), 0xFF808080u);
}

}  // namespace
}  // namespace qv
