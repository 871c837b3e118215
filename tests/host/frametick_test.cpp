// The frame tick on a recording canvas: the device and its resources on the
// first frame, the passes into the members the next frame shows, the effect
// and ghost passes, skipping, the device's failure, and the logic ticks.
#include "host/frametick.h"

#include <gtest/gtest.h>

#include "host/device.h"
#include "host/hostfixture.h"
#include "host/playerhost.h"
#include "platform/imagelist.h"
#include "platform/recordingcanvas.h"
#include "render/drawdevice.h"
#include "support/world.h"

namespace qv {
namespace {

class FrameTickTest : public test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    writegame();
    mv.datapath = data;
    mv.screenwidth = 320;
    mv.screenheight = 200;
    mv.viewport = {0, 0, 320, 200};
    hv().providerid = provideropengl;
    win.makecanvas = [this](std::string&) {
      auto c = std::make_unique<RecordingCanvas>(320, 200);
      canvas = c.get();
      return std::unique_ptr<Canvas>(std::move(c));
    };
    connecttimer(win);
    // A state in which the per-tick processing and the frame step move nothing.
    mv.gamestate = GameState::isloading;
  }
  void TearDown() override {
    devicedestroy(win);
    HostTest::TearDown();
  }

  // One frame with the clock moved on by seconds.
  void frame(double seconds = 0) {
    clock.advance(seconds);
    if (canvas) canvas->clear();
    TimerEvent(win);
  }

  // The targets begun, with their clear flags, in order.
  std::vector<std::pair<int, bool>> begun() const {
    std::vector<std::pair<int, bool>> r;
    for (const CanvasOp& op : canvas->ops(CanvasOp::begintarget))
      r.emplace_back(op.target, op.flag);
    return r;
  }

  ManualClock clock;
  MainWindow win{clock};
  RecordingCanvas* canvas = nullptr;
};

TEST_F(FrameTickTest, FirstFrameMakesTheDeviceAndItsTargets) {
  frame();
  ASSERT_EQ(win.device, DeviceState::ready);
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(mv.devicename, "no device");
  EXPECT_EQ(mv.systemfontindex, 0);
  // The table's 55, and the game-size picture the window copies.
  EXPECT_EQ(canvas->targetcount(), 56);
  EXPECT_EQ(canvas->targetside(mv.scenetarget + 1), 1024);
  EXPECT_EQ(canvas->targetside(mv.noisetarget + 7), 512);
  EXPECT_EQ(canvas->targetside(mv.halftarget), 512);
  EXPECT_EQ(canvas->targetside(mv.eighthtarget + 1), 128);
  EXPECT_EQ(canvas->targetside(drawdevice().shapetargets2[3] + 1), 1024);
  EXPECT_EQ(drawdevice().shapetargets2[3] + 2, drawdevice().composetarget);
  EXPECT_EQ(canvas->targetside(drawdevice().composetarget), 1024);
  EXPECT_EQ(imagelist().item(mv.holeimage.id)->name, "sys_hole");
  EXPECT_EQ(mv.holeimage.width, 4);
}

TEST_F(FrameTickTest, TargetSideFollowsTheLargerGameSide) {
  struct Case {
    int w, h, side;
  } cases[] = {{1280, 720, 2048}, {1024, 768, 1024}, {600, 1100, 2048}, {320, 200, 1024}};
  for (const Case& c : cases) {
    mv.screenwidth = c.w;
    mv.screenheight = c.h;
    NullCanvas n;
    createrendertargets(n);
    EXPECT_EQ(n.targetside(mv.scenetarget), c.side) << c.w << "x" << c.h;
    EXPECT_EQ(n.targetside(mv.quartertarget), c.side / 4);
  }
}

TEST_F(FrameTickTest, LoadingPictureLastOfBmpGifJpgPng) {
  test::writepng(data + "/loading.jpg", 10, 10, 0xFF00FF00);
  test::writepng(data + "/LOADING.PNG", 20, 12, 0xFF0000FF);
  frame();
  EXPECT_EQ(mv.loadingimage.name, "sys_loading");
  EXPECT_EQ(mv.loadingimage.width, 20);
  EXPECT_EQ(mv.loadingimage.height, 12);
}

TEST_F(FrameTickTest, NoLoadingPictureMeansNoWait) {
  frame();
  EXPECT_EQ(mv.loadingimage.id, -1);
  EXPECT_TRUE(mv.loadingimagedrawn);
}

TEST_F(FrameTickTest, PassesDrawTheMembersTheNextFrameShows) {
  frame();
  EXPECT_EQ(mv.frameparity, 1);
  // Frame 1 drew members 1 and showed members 0; frame 2 the other way round.
  frame();
  EXPECT_EQ(begun(),
            (std::vector<std::pair<int, bool>>{{mv.scenetarget, true}, {mv.overlaytarget, true}}));
  const auto window = canvas->ops(CanvasOp::beginwindow);
  ASSERT_EQ(window.size(), 1u);
  EXPECT_TRUE(window[0].flag);
  EXPECT_EQ(canvas->ops(CanvasOp::texmap)[0].texture.index, mv.scenetarget + 1);
  EXPECT_EQ(mv.frameparity, 0);

  mv.slideoffset = {3, 0};
  frame();
  EXPECT_EQ(begun()[0], std::make_pair(mv.scenetarget + 1, false));
}

// Kinds of the frame's window, target and swap calls, in order.
std::string framesteps(const RecordingCanvas& c) {
  std::string out;
  for (const CanvasOp& op : c.ops()) {
    if (op.kind == CanvasOp::beginwindow) out += 'W';
    if (op.kind == CanvasOp::begintarget) out += 'T';
    if (op.kind == CanvasOp::swaptargets) out += 'S';
  }
  return out;
}

TEST_F(FrameTickTest, WithoutAReaderOfTheShownSceneItIsDrawnOverOnceComposed) {
  frame();
  frame();
  // The members trade storage (a swap each for the scene and the interface)
  // so that the newest picture is the one shown; composed; traded so that
  // the new ones are drawn over what was just shown; traded back, so that the
  // ticks that follow see the newest scene as the one shown.
  EXPECT_EQ(framesteps(*canvas), "SSWSSTTSS");
  const auto swaps = canvas->ops(CanvasOp::swaptargets);
  EXPECT_EQ(swaps[0].target, mv.scenetarget);
  EXPECT_EQ(swaps[0].other, mv.scenetarget + 1);
  EXPECT_EQ(swaps[1].target, mv.overlaytarget);
  EXPECT_EQ(swaps[1].other, mv.overlaytarget + 1);

  // A frame skipped flips the members without drawing: the newest picture
  // is in the member shown already.
  mv.cutmode.jumpover = true;
  frame();
  mv.cutmode.jumpover = false;
  frame();
  EXPECT_EQ(framesteps(*canvas), "WSSTTSS");

  // Warpspeed reads the scene on screen while the new one is drawn, and
  // motion blur moves the ghost the composition reads: both members are kept,
  // drawn first and composed last.
  for (auto set : {+[] { mv.effects.warpspeed_on = true; }, +[] { mv.effects.motionblur_on = true; }}) {
    mv.effects.warpspeed_on = false;
    mv.effects.motionblur_on = false;
    frame();
    set();
    frame();
    const std::string steps = framesteps(*canvas);
    ASSERT_EQ(steps.rfind("SS", 0), 0u) << steps;
    EXPECT_EQ(steps.find('S', 2), std::string::npos) << steps;
    EXPECT_EQ(steps.find('W'), steps.size() - 1) << steps;
  }
}

// In game the scene and the interface shown are composed at game size, and
// that picture is the one draw into a window twice the game's size.
TEST_F(FrameTickTest, InGameTheWindowGetsOneCopyOfThePictureComposedAtGameSize) {
  frame();
  test::ingame();
  mv.viewport = {0, 0, 640, 400};
  frame();
  EXPECT_EQ(framesteps(*canvas), "SSTWSSTTSS");
  const int composed = drawdevice().composetarget;
  EXPECT_EQ(begun()[0], std::make_pair(composed, true));
  std::vector<CanvasOp> inwindow;
  bool window = false;
  for (const CanvasOp& op : canvas->ops()) {
    if (op.kind == CanvasOp::beginwindow || op.kind == CanvasOp::begintarget)
      window = op.kind == CanvasOp::beginwindow;
    if (window && op.kind == CanvasOp::texmap) inwindow.push_back(op);
  }
  ASSERT_EQ(inwindow.size(), 1u);
  EXPECT_EQ(inwindow[0].texture, (TextureRef{TextureRef::target, composed}));
  EXPECT_EQ(inwindow[0].quad, rectquad(0, 0, 640, 400));

  // An effect of the composition draws the scene and the interface there,
  // and so does a window of the game's own size.
  mv.effects.flip_on = true;
  frame();
  EXPECT_EQ(framesteps(*canvas), "SSWSSTTSS");
  mv.effects.flip_on = false;
  mv.viewport = {0, 0, 320, 200};
  frame();
  EXPECT_EQ(framesteps(*canvas), "SSWSSTTSS");
}

// A window that shows each frame's newest picture gets the scene and the
// interface straight: at the game's size the window itself, at another size
// one game-size picture copied once. The pairs are drawn again only once
// something reads them: first with the picture of now, which a room change's
// frozen frame copies too.
TEST_F(FrameTickTest, PlainFramesGoStraightOntoThePictureShown) {
  frame();
  test::ingame();
  win.straightframes = true;
  frame();
  EXPECT_EQ(framesteps(*canvas), "W");
  ASSERT_EQ(canvas->ops(CanvasOp::beginwindow).size(), 1u);
  EXPECT_TRUE(canvas->ops(CanvasOp::beginwindow)[0].flag);

  mv.viewport = {0, 0, 640, 400};
  frame();
  const int composed = drawdevice().composetarget;
  EXPECT_EQ(framesteps(*canvas), "TW");
  EXPECT_EQ(begun()[0], std::make_pair(composed, true));
  const auto copies = canvas->ops(CanvasOp::texmap);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].texture, (TextureRef{TextureRef::target, composed}));
  EXPECT_EQ(copies[0].quad, rectquad(0, 0, 640, 400));

  // Each of these needs the pairs; the first such frame draws the members
  // shown before its own passes.
  const auto cases = {+[] { mv.effects.flip_on = true; }, +[] { mv.fadestate = FadeState::fadeout; },
                      +[] { mv.slideoffset = {4, 0}; }, +[] { mv.effects.heat_on = true; },
                      +[] { mv.effects.underwater_on = true; }};
  for (auto set : cases) {
    test::ingame();
    mv.effects.flip_on = mv.effects.heat_on = mv.effects.underwater_on = false;
    mv.slideoffset = {};
    frame();
    ASSERT_EQ(framesteps(*canvas), "TW");
    set();
    frame();
    const std::string steps = framesteps(*canvas);
    ASSERT_EQ(steps.rfind("SSTT", 0), 0u) << steps;
    EXPECT_EQ(begun()[0], std::make_pair(mv.scenetarget + (mv.frameparity ^ 1), true)) << steps;
    EXPECT_EQ(begun()[1], std::make_pair(mv.overlaytarget + (mv.frameparity ^ 1), true)) << steps;
    frame();
    EXPECT_NE(framesteps(*canvas).rfind("SSTT", 0), 0u) << framesteps(*canvas);
  }

  test::ingame();
  mv.effects.underwater_on = false;
  frame();
  ASSERT_EQ(framesteps(*canvas), "TW");
  canvas->clear();
  PlayerHost host(win, false);
  host.capturefadeframe();
  EXPECT_EQ(begun(), (std::vector<std::pair<int, bool>>{{mv.scenetarget + mv.frameparity, true},
                                                         {mv.overlaytarget + mv.frameparity, true},
                                                         {mv.fadetarget, true}}));
  canvas->clear();
  host.capturefadeframe();
  EXPECT_EQ(begun(), (std::vector<std::pair<int, bool>>{{mv.fadetarget, true}}));
}

// A view set to slide in after straight frames slides over the frame shown
// before it moved: the tick that sets the slide has the host keep that frame
// in the members shown, and the first sliding frame draws over it uncleared.
TEST_F(FrameTickTest, ASlideAfterStraightFramesSlidesOverTheFrameShownBefore) {
  frame();
  test::ingame();
  win.straightframes = true;
  frame();
  ASSERT_EQ(framesteps(*canvas), "W");
  PlayerHost host(win, false);
  int kept = -1;
  std::vector<std::pair<int, bool>> keptbegun;
  win.aftertick = [&](long long) {
    if (kept >= 0) return;
    canvas->clear();
    host.keepshownpicture();
    kept = mv.scenetarget + mv.frameparity;
    keptbegun = begun();
    mv.slideoffset = {4, 0};
  };
  frame(0.02);  // a straight frame, then the tick
  ASSERT_GE(kept, 0);
  EXPECT_EQ(keptbegun, (std::vector<std::pair<int, bool>>{{kept, true},
                                                          {mv.overlaytarget + (mv.frameparity ^ 1), true}}));
  frame();
  // Shown, then drawn over: the member kept trades its name with the other
  // and back, so the slide's pass begins the same storage, uncleared.
  EXPECT_EQ(framesteps(*canvas), "SSWSSTTSS");
  ASSERT_FALSE(begun().empty());
  EXPECT_EQ(begun()[0], std::make_pair(kept, false));
}

// A frame kept after frames drawn straight is the one shown: its scene reads
// the fx shapes' members that the picture shown read, whether the tick after
// that picture keeps it or the next frame that needs the pairs does.
TEST_F(FrameTickTest, AFrameKeptAfterStraightFramesHasTheFxShapesOfThePictureShown) {
  frame();
  test::ingame();
  mv.currentroom = 1;
  mv.rooms[1].fxshape[1].active = true;
  mv.rooms[1].fxshape[1].style = 0;  // a floor reflection, read by the scene
  win.straightframes = true;
  const int first = drawdevice().shapetargets[1];
  // The member (0 or 1, as storage: its name traced through the swaps) that
  // each pass drawing the reflection read, in order.
  auto shapesread = [&] {
    std::vector<int> read;
    int member[2] = {0, 1};
    for (const CanvasOp& op : canvas->ops()) {
      if (op.kind == CanvasOp::swaptargets && op.target == first) std::swap(member[0], member[1]);
      const int t = op.texture.index;
      if (op.kind == CanvasOp::texmap && op.texture.kind == TextureRef::target && (t == first || t == first + 1))
        read.push_back(member[t - first]);
    }
    return read;
  };
  PlayerHost host(win, false);
  for (int straight : {1, 2}) {  // either parity
    SCOPED_TRACE(straight);
    // Kept by the tick after a straight frame.
    for (int i = 0; i < straight; ++i) frame();
    std::vector<int> shown, kept;
    win.aftertick = [&](long long) {
      if (!shown.empty()) return;
      shown = shapesread();
      canvas->clear();
      host.keepshownpicture();
      kept = shapesread();
    };
    frame(0.02);
    win.aftertick = nullptr;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(kept, shown) << "kept in the tick";

    // Kept by the first frame that needs the pairs, before its own passes.
    test::ingame();
    for (int i = 0; i < straight; ++i) frame();
    shown = shapesread();
    ASSERT_EQ(shown.size(), 1u);
    mv.fadestate = FadeState::fadeout;
    frame();
    kept = shapesread();
    ASSERT_EQ(kept.size(), 2u);  // the frame kept, then the scene the next frame shows
    EXPECT_EQ(kept[0], shown[0]) << "kept by the next frame";
    test::ingame();
  }
}

TEST_F(FrameTickTest, SkippedCutsceneDrawsNothingButTicksRun) {
  frame();
  mv.cutmode.jumpover = true;
  frame(0.1);
  EXPECT_TRUE(canvas->ops().empty());
  EXPECT_EQ(win.logicticks, 5);
  EXPECT_EQ(mv.frameparity, 0);
}

TEST_F(FrameTickTest, EffectPassesInOrder) {
  frame();  // frameparity is now 1: passes go to members 0
  Reffects& e = mv.effects;
  e.pixelate_on = true;
  e.pixelate_level = 3;
  e.warpspeed_on = true;
  e.heat_on = true;
  e.underwater_on = true;
  frame();
  const int s = mv.scenetarget, w = mv.worktarget;
  // Warpspeed lays the scene on screen over the new one; heat and underwater
  // each copy the new scene into a work target and lay its rows back over it.
  EXPECT_EQ(begun(), (std::vector<std::pair<int, bool>>{{s, true},
                                                        {mv.eighthtarget, true},
                                                        {s, false},
                                                        {w, true},
                                                        {s, false},
                                                        {w, true},
                                                        {s, false},
                                                        {mv.overlaytarget, true}}));
}

TEST_F(FrameTickTest, GhostCaptureAdvancesTheSlot) {
  frame();
  Reffects& e = mv.effects;
  e.motionblur_count1 = 5;
  e.motionblur_flag = true;
  e.drugged_current[2] = {4, 6};  // moving, so its corners are kept
  frame();
  const auto b = begun();
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[1], std::make_pair(mv.ghosttarget + 4, true));
  EXPECT_EQ(mv.ghostcorners[5][2], (TPoint{4, 6}));
  EXPECT_EQ(e.motionblur_count1, 1);
  EXPECT_FALSE(e.motionblur_flag);

  // At rest the saved corners stay as they were.
  e.drugged_current[2] = {0, 0};
  mv.ghostcorners[1][2] = {7, 7};
  e.motionblur_flag = true;
  frame();
  EXPECT_EQ(mv.ghostcorners[1][2], (TPoint{7, 7}));
  EXPECT_EQ(e.motionblur_count1, 2);
}

TEST_F(FrameTickTest, FxShapePassesStyleZeroThenOne) {
  frame();
  mv.currentroom = 1;
  Rroom& room = mv.rooms[1];
  room.fxshape[1].active = true;
  room.fxshape[1].style = 1;
  room.fxshape[2].active = true;
  room.fxshape[2].style = 0;
  room.fxshape[3].active = true;
  room.fxshape[3].style = 2;  // a particle mask has no pass
  frame();
  const auto ops = canvas->ops(CanvasOp::begintarget);
  EXPECT_EQ(ops[0].target, drawdevice().shapetargets[2]);
  EXPECT_EQ(ops[1].target, mv.masktarget);
  EXPECT_EQ(ops[1].background, 0xFFFFFFFFu);
  EXPECT_EQ(ops[2].target, drawdevice().shapetargets[2]);
  EXPECT_FALSE(ops[2].flag);
  EXPECT_EQ(ops[3].target, drawdevice().shapetargets2[1]);

  mv.fxshapesenabled = false;
  frame();
  for (const auto& [target, clear] : begun())
    EXPECT_NE(target, mv.masktarget) << "no fx-shape pass with the shapes off";
}

TEST_F(FrameTickTest, FailedDeviceShowsItsMessageOnceAndCloses) {
  hv().providerid = 0;  // config.cfg named a device we do not have
  for (int i = 0; i < 4; ++i) frame(0.1);
  ASSERT_EQ(os.messages.size(), 1u);
  EXPECT_EQ(os.messages[0].text.rfind("Could not initialize Render Device. ", 0), 0u);
  EXPECT_TRUE(win.closed);
  EXPECT_FALSE(win.timer.enabled());
  EXPECT_EQ(win.logicticks, 0);
  EXPECT_EQ(mv.gamestate, GameState::closing);
}

TEST_F(FrameTickTest, LogicTicksAndTheTickCounter) {
  frame();
  frame(0.02);
  EXPECT_EQ(win.logicticks, 1);
  frame(1.0);  // at most 8 catch up
  EXPECT_EQ(win.logicticks, 9);
  std::vector<int> counts;
  for (int i = 0; i < 51; ++i) {
    logictick(win);
    counts.push_back(mv.tickcount);
  }
  mv.tickcount = 0;
  EXPECT_EQ(counts[0], 10);  // nine ticks ran before
  EXPECT_EQ(counts[39], 49);
  EXPECT_EQ(counts[40], 0);

  win.ticklimit = win.logicticks;
  frame(1.0);
  EXPECT_EQ(win.logicticks, 60);
}

}  // namespace
}  // namespace qv
