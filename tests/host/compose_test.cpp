// The frame composition as drawing operations: which targets, onto which
// quads, in which blends, for the whole-picture effects and the bars.
#include "host/compose.h"

#include <gtest/gtest.h>

#include "gamedata/mainvars.h"
#include "host/device.h"
#include "host/hostvars.h"
#include "platform/recordingcanvas.h"
#include "render/drawdevice.h"
#include "support/world.h"

namespace qv {
namespace {

// A shorthand so that the expected quads read as left, top, right, bottom.
Quad rect(float l, float t, float r, float b) { return rectquad(l, t, r, b); }

// Every test starts from a 320x200 game shown 1:1 on a 320x200 monitor, with its render targets
// created on the recording canvas and the state set to in-game. The globals are reset both before
// and after each test, so no test sees another's settings.
class ComposeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetmainvars();
    resethostvars();
    game(320, 200, {0, 0, 320, 200}, 320, 200);
    createrendertargets(canvas);
    test::ingame();
  }
  void TearDown() override {
    resetmainvars();
    resethostvars();
  }

  // Writes straight into the shared mv and hv() globals, so later compose calls read these sizes.
  void game(int w, int h, TRect viewport, int mw, int mh) {
    mv.screenwidth = w;
    mv.screenheight = h;
    mv.viewport = viewport;
    hv().monitorwidth = mw;
    hv().monitorheight = mh;
  }

  // Clears the recording first, so the ops returned come from this one frame only.
  std::vector<CanvasOp> compose(CanvasOp::Kind kind) {
    canvas.clear();
    composeframe(canvas);
    return canvas.ops(kind);
  }

  // Records each drawing call as a CanvasOp instead of drawing, so tests compare targets, quads,
  // colours and blends.
  RecordingCanvas canvas;
};

// An 800x600 game in a 1440x1080 viewport at x=240 on a 1920x1080 monitor. The scene and then the
// overlay are each mapped whole onto the viewport, in white with normal blend. The far bar is as
// wide as the near margin plus 10: 240 + 10 = 250, so it runs from 1680 to 1930.
TEST_F(ComposeTest, PlainFrameInFullScreenPillarbox) {
  game(800, 600, {240, 0, 1680, 1080}, 1920, 1080);
  mv.linearfilter = false;
  canvas.clear();
  composeframe(canvas);
  const auto maps = canvas.ops(CanvasOp::texmap);
  ASSERT_EQ(maps.size(), 2u);
  EXPECT_EQ(maps[0].texture, (TextureRef{TextureRef::target, mv.scenetarget}));
  EXPECT_EQ(maps[0].source, rect(0, 0, 800, 600));
  EXPECT_EQ(maps[0].quad, rect(240, 0, 1680, 1080));
  EXPECT_EQ(maps[0].colors, colors4(0xFFFFFFFF));
  EXPECT_EQ(maps[0].blend, beNormal);
  EXPECT_EQ(maps[1].texture, (TextureRef{TextureRef::target, mv.overlaytarget}));
  EXPECT_EQ(maps[1].quad, rect(240, 0, 1680, 1080));

  const auto bars = canvas.ops(CanvasOp::fillrect);
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0].quad, rect(0, 0, 240, 1080));
  EXPECT_EQ(bars[1].quad, rect(1680, 0, 1680 + 250, 1080));
  EXPECT_EQ(bars[1].colors, colors4(0xFF000000));

  // These are the switches composeframe leaves set when linearfilter is off.
  EXPECT_TRUE(canvas.mipmapping());
  EXPECT_FALSE(canvas.antialias());
}

// Here 1920x1080 is shown at 1280x720 from y=152 on a 1280x1024 monitor. The top bar is 152 high
// and the bottom one 152 + 10 = 162 high. Only the two bars across the picture are drawn.
TEST_F(ComposeTest, LetterboxBarsAndWindowBars) {
  game(1920, 1080, {0, 152, 1280, 872}, 1280, 1024);
  auto bars = compose(CanvasOp::fillrect);
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0].quad, rect(0, 0, 1280, 152));
  EXPECT_EQ(bars[1].quad, rect(0, 872, 1280, 872 + 162));

  // In a window the right and bottom bars lie outside the client area.
  game(320, 200, {0, 0, 640, 400}, 1920, 1080);
  // The margins in this window are 0, so the right and bottom bars are just 10 wide. They span the
  // monitor's full height and width.
  bars = compose(CanvasOp::fillrect);
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0].quad, rect(640, 0, 650, 1080));
  EXPECT_EQ(bars[1].quad, rect(0, 400, 1920, 410));
}

// Parity 1 makes the composition read the member at base + 1 of both the scene pair and the
// overlay pair.
TEST_F(ComposeTest, ShowsTheMembersThePreviousFrameFinished) {
  mv.frameparity = 1;
  const auto maps = compose(CanvasOp::texmap);
  EXPECT_EQ(maps[0].texture.index, mv.scenetarget + 1);
  EXPECT_EQ(maps[1].texture.index, mv.overlaytarget + 1);
}

// A zoom_current of 200 doubles the scene about (zoom_x, zoom_y). With the centre at the origin
// the quad is 0..640 x 0..400. With the centre at (320, 200) that point stays fixed: 320 − 2·320 =
// −320 on the left, 320 + 2·0 = 320 on the right.
TEST_F(ComposeTest, ZoomGrowsAboutItsCentre) {
  mv.effects.zoom_current = 200;
  auto maps = compose(CanvasOp::texmap);
  EXPECT_EQ(maps[0].quad, rect(0, 0, 640, 400));
  mv.effects.zoom_x = 320;
  mv.effects.zoom_y = 200;
  maps = compose(CanvasOp::texmap);
  EXPECT_EQ(maps[0].quad, rect(-320, -200, 320, 200));
  // The interface is never zoomed.
  EXPECT_EQ(maps[1].quad, rect(0, 0, 320, 200));
}

// drugged_current holds the corner offsets at indices 1 to 4, for top-left, top-right,
// bottom-right and bottom-left. Each offset pushes its corner outward, so (1,2) moves top-left to
// (−1,−2). Flip swaps the y values of corners 0↔2 and 1↔3. Mirror swaps the x values of corners
// 0↔1 and 2↔3.
TEST_F(ComposeTest, DruggedCornersPushOutwardAndFlipMirrorExchange) {
  mv.effects.drugged_current[1] = {1, 2};
  mv.effects.drugged_current[2] = {3, 4};
  mv.effects.drugged_current[3] = {5, 6};
  mv.effects.drugged_current[4] = {7, 8};
  const Quad plain = {PointF{-1, -2}, PointF{323, -4}, PointF{325, 206}, PointF{-7, 208}};
  EXPECT_EQ(compose(CanvasOp::texmap)[0].quad, plain);

  mv.effects.flip_on = true;
  EXPECT_EQ(compose(CanvasOp::texmap)[0].quad,
            (Quad{PointF{-1, 206}, PointF{323, 208}, PointF{325, -2}, PointF{-7, -4}}));
  mv.effects.mirror_on = true;
  EXPECT_EQ(compose(CanvasOp::texmap)[0].quad,
            (Quad{PointF{323, 206}, PointF{-1, 208}, PointF{-7, -2}, PointF{325, -4}}));
  mv.effects.flip_on = false;
  EXPECT_EQ(compose(CanvasOp::texmap)[0].quad,
            (Quad{PointF{323, -2}, PointF{-1, -4}, PointF{-7, 206}, PointF{325, 208}}));
}

// Negative is applied only when fadestate is voll. The scene then draws with beInvMultiply over a
// white fill of the game area, while the overlay keeps normal blend. With leer nothing changes and
// no fill is drawn.
TEST_F(ComposeTest, NegativeOnlyWhileTheRoomIsShown) {
  mv.effects.negative_on = true;
  mv.fadestate = FadeState::leer;
  EXPECT_EQ(compose(CanvasOp::texmap)[0].blend, beNormal);
  EXPECT_TRUE(canvas.ops(CanvasOp::fillrect).empty());

  mv.fadestate = FadeState::voll;
  const auto maps = compose(CanvasOp::texmap);
  EXPECT_EQ(maps[0].blend, beInvMultiply);
  EXPECT_EQ(maps[1].blend, beNormal);
  const auto fills = canvas.ops(CanvasOp::fillrect);
  ASSERT_FALSE(fills.empty());
  EXPECT_EQ(fills[0].quad, rect(0, 0, 320, 200));
  EXPECT_EQ(fills[0].colors, colors4(0xFFFFFFFF));
}

// Classic dark adds a 0xFF222222 fill of the game area, and it is the first fill of the frame.
TEST_F(ComposeTest, ClassicDarkBackgroundComesFirst) {
  mv.effects.classicdark = true;
  canvas.clear();
  composeframe(canvas);
  const auto fills = canvas.ops(CanvasOp::fillrect);
  ASSERT_FALSE(fills.empty());
  EXPECT_EQ(fills[0].quad, rect(0, 0, 320, 200));
  EXPECT_EQ(fills[0].colors, colors4(0xFF222222));
}

// At level 2 the source is 80x50, a quarter of 320x200 each way, taken from quartertarget and
// stretched over the full game quad.
TEST_F(ComposeTest, PixelateDrawsTheReducedTarget) {
  mv.effects.pixelate_on = true;
  mv.effects.pixelate_level = 2;
  const auto maps = compose(CanvasOp::texmap);
  EXPECT_EQ(maps[0].texture.index, mv.quartertarget);
  EXPECT_EQ(maps[0].source, rect(0, 0, 80, 50));
  EXPECT_EQ(maps[0].quad, rect(0, 0, 320, 200));
}

// Each bloom type draws its own number of extra scenetarget layers between the scene and the
// overlay, all in one blend. Layer i grows by 4·i on every side, so layer 1 covers −4..324 x
// −4..204. Its alpha is bloom_alpha scaled by intensity: 20 × 0.5 = 10 = 0x0A.
TEST_F(ComposeTest, BloomFamilyLayers) {
  struct Case {
    int kind, layers, blend;
  } cases[] = {{1, 6, beAdd},
               {2, 3, beInvMultiply},
               {3, 6, beNormal},
               {4, 2, beMultiply},
               {5, 2, beSrcColorAdd}};
  // The alpha sits in the top byte, as in the colours.
  mv.effects.bloom_alpha = 20u << 24;
  mv.effects.bloom_intensity = 0.5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    mv.effects.bloom_type = c.kind;
    const auto maps = compose(CanvasOp::texmap);
    ASSERT_EQ(maps.size(), static_cast<std::size_t>(2 + c.layers));
    for (int i = 1; i <= c.layers; ++i) {
      const float g = 4.0f * i;
      EXPECT_EQ(maps[i].texture.index, mv.scenetarget);
      EXPECT_EQ(maps[i].quad, rect(-g, -g, 320 + g, 200 + g));
      EXPECT_EQ(maps[i].colors, colors4(0x0AFFFFFF));
      EXPECT_EQ(maps[i].blend, c.blend);
    }
  }
  // No bloom layer is drawn while the room is not shown, nor when the intensity is 0.
  mv.fadestate = FadeState::leer;
  EXPECT_EQ(compose(CanvasOp::texmap).size(), 2u);
  mv.fadestate = FadeState::voll;
  mv.effects.bloom_intensity = 0;
  EXPECT_EQ(compose(CanvasOp::texmap).size(), 2u);
}

// With count2 at 10 no ghost is drawn yet, while 11 draws four. A ghost's texture is ghosttarget +
// slot − 1. Its alpha is motionblur_alpha unscaled: 30 = 0x1E.
TEST_F(ComposeTest, MotionBlurGhostsAfterWarmUpInTheBloomsBlend) {
  Reffects& e = mv.effects;
  e.motionblur_on = true;
  e.motionblur_alpha = 30u << 24;
  e.motionblur_count1 = 2;  // the next capture writes slot 2
  e.motionblur_count2 = 10;
  EXPECT_EQ(compose(CanvasOp::texmap).size(), 2u);

  e.motionblur_count2 = 11;
  auto maps = compose(CanvasOp::texmap);
  ASSERT_EQ(maps.size(), 6u);
  const int slots[] = {5, 4, 3, 2};  // the four before the newest, the oldest last
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(maps[1 + k].texture.index, mv.ghosttarget + slots[k] - 1);
    EXPECT_EQ(maps[1 + k].source, rect(0, 0, 320, 200));
    EXPECT_EQ(maps[1 + k].colors, colors4(0x1EFFFFFF));
    EXPECT_EQ(maps[1 + k].blend, beNormal);
  }

  // While "drugged" moves, each ghost keeps the corners it was drawn with.
  e.drugged_on = true;
  // ghostcorners is indexed by slot and then by corner from 1, so slot 5's top-left ghost corner
  // becomes (−9,−9). Slot 4's corners stay at zero.
  mv.ghostcorners[5][1] = {9, 9};
  maps = compose(CanvasOp::texmap);
  EXPECT_EQ(maps[1].quad[0], (PointF{-9, -9}));
  EXPECT_EQ(maps[2].quad[0], (PointF{0, 0}));

  // With bloom type 4 added, its two layers come first at maps[1] and maps[2]. So maps[3] is the
  // newest ghost, slot 5 at ghosttarget + 4, and it now takes bloom's beMultiply.
  e.bloom_type = 4;
  e.bloom_alpha = 0xFF000000u;
  e.bloom_intensity = 1;
  maps = compose(CanvasOp::texmap);
  ASSERT_EQ(maps.size(), 8u);
  EXPECT_EQ(maps[3].blend, beMultiply);
  EXPECT_EQ(maps[3].texture.index, mv.ghosttarget + 4);
}

// Only where nothing of the composition changes the scene or the interface
// on their way to the viewport, and the viewport is not the game's own size,
// are the two composed at game size first.
TEST_F(ComposeTest, APlainPictureIsComposedAtGameSizeUnlessAnEffectChangesIt) {
  // plainpicture() reports whether the scene and the interface can be composed at game size first.
  // Cases that draw nothing extra, such as negative without the room shown or motion blur still
  // warming up, stay plain.
  struct Case {
    const char* name;
    void (*set)();
    bool plain;
  } cases[] = {
      {"no effect", [] {}, true},
      {"negative, room not shown", [] { mv.effects.negative_on = true, mv.fadestate = FadeState::leer; }, true},
      {"motion blur warming up", [] { mv.effects.motionblur_on = true, mv.effects.motionblur_count2 = 10; }, true},
      {"shown at its own size", [] { mv.viewport = {0, 0, 320, 200}; }, false},
      {"zoom", [] { mv.effects.zoom_current = 150; }, false},
      {"drugged", [] { mv.effects.drugged_current[2] = {1, 0}; }, false},
      {"flip", [] { mv.effects.flip_on = true; }, false},
      {"mirror", [] { mv.effects.mirror_on = true; }, false},
      {"negative", [] { mv.effects.negative_on = true; }, false},
      {"classic dark", [] { mv.effects.classicdark = true; }, false},
      {"pixelate", [] { mv.effects.pixelate_on = true, mv.effects.pixelate_level = 1; }, false},
      {"bloom", [] { mv.effects.bloom_type = 1, mv.effects.bloom_intensity = 0.5; }, false},
      {"motion blur", [] { mv.effects.motionblur_on = true, mv.effects.motionblur_count2 = 11; }, false},
      {"loading", [] { mv.gamestate = GameState::loadingdone; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case rebuilds the state from scratch at 640x400, so one case's setting cannot carry
    // into the next.
    resetmainvars();
    game(320, 200, {0, 0, 640, 400}, 1920, 1080);
    createrendertargets(canvas);
    test::ingame();
    c.set();
    EXPECT_EQ(plainpicture(), c.plain);
  }
}

// composetarget must exist here, which the ASSERT_GE checks. composegamepicture begins that target
// cleared, then copies the parity-1 scene and overlay members 1:1 at 800x600. composeframe given
// that target then maps only it onto the viewport, with no bars and no effects.
TEST_F(ComposeTest, TheComposedPictureIsOneScaledCopyBetweenTheBars) {
  game(800, 600, {240, 0, 1680, 1080}, 1920, 1080);
  mv.frameparity = 1;
  const int composed = drawdevice().composetarget;
  ASSERT_GE(composed, 0);
  canvas.clear();
  composegamepicture(canvas, composed);
  const auto begun = canvas.ops(CanvasOp::begintarget);
  ASSERT_EQ(begun.size(), 1u);
  EXPECT_EQ(begun[0].target, composed);
  EXPECT_TRUE(begun[0].flag);
  auto maps = canvas.ops(CanvasOp::texmap);
  ASSERT_EQ(maps.size(), 2u);
  EXPECT_EQ(maps[0].texture.index, mv.scenetarget + 1);
  EXPECT_EQ(maps[1].texture.index, mv.overlaytarget + 1);
  for (const CanvasOp& m : maps) {
    EXPECT_EQ(m.source, rect(0, 0, 800, 600));
    EXPECT_EQ(m.quad, rect(0, 0, 800, 600));
    EXPECT_EQ(m.colors, colors4(0xFFFFFFFF));
    EXPECT_EQ(m.blend, beNormal);
  }

  canvas.clear();
  composeframe(canvas, composed);
  maps = canvas.ops(CanvasOp::texmap);
  ASSERT_EQ(maps.size(), 1u);
  EXPECT_EQ(maps[0].texture, (TextureRef{TextureRef::target, composed}));
  EXPECT_EQ(maps[0].source, rect(0, 0, 800, 600));
  EXPECT_EQ(maps[0].quad, rect(240, 0, 1680, 1080));
  // The window, begun cleared to black, is black beside it: no bars over that.
  EXPECT_TRUE(canvas.ops(CanvasOp::fillrect).empty());
}

// Outside the game the zoom is ignored and only the plain picture goes to the viewport, with no
// bars. With mirror on as well, nothing is mapped at all.
TEST_F(ComposeTest, OutsideTheGameOnlyThePlainPicture) {
  mv.gamestate = GameState::loadingdone;
  game(800, 600, {240, 0, 1680, 1080}, 1920, 1080);
  mv.effects.zoom_current = 200;
  canvas.clear();
  composeframe(canvas);
  const auto maps = canvas.ops(CanvasOp::texmap);
  ASSERT_EQ(maps.size(), 1u);
  EXPECT_EQ(maps[0].quad, rect(240, 0, 1680, 1080));
  EXPECT_TRUE(canvas.ops(CanvasOp::fillrect).empty());

  mv.effects.mirror_on = true;
  EXPECT_TRUE(compose(CanvasOp::texmap).empty());
}

}  // namespace
}  // namespace qv
