// The window's frame hold: a pass that would draw what its surface holds
// already is left out, a frame whose window would not change is not
// presented, anything that can change the picture otherwise has the frame
// drawn, and a drawn frame reaches the device exactly as it was made.
#include "host/framehold.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/quads.h"
#include "platform/recordingcanvas.h"

namespace qv {
namespace {

constexpr std::uint32_t white = 0xFFFFFFFFu;
const Quad whole = rectquad(0, 0, 64, 64);

// Frames made as the frame tick makes them: the window composed from the
// scene shown (member `parity` of the pair 0, 1), then the new scene drawn
// into that member's storage, the members swapped around it.
struct Frames {
  explicit Frames(bool dropsrepeats = true) {
    auto d = std::make_unique<RecordingCanvas>(64, 64);
    device = d.get();
    hold = std::make_unique<FrameHold>(std::move(d), dropsrepeats);
    hold->addtargets(2, 64);
    hold->addtargets(1, 64);  // 2: a target drawn by other means
  }

  // Draws one frame with the scene in colour; true when it was drawn.
  bool run(std::uint32_t colour, const std::function<void(Canvas&)>& inframe = {}) {
    FrameHold& h = *hold;
    const int p2 = parity ^ 1;
    h.beginframe();
    if (latest == p2) h.swaptargets(0, 1);
    h.beginwindow(0xFF000000u, true);
    h.usetarget(parity, whole);
    h.texmap(whole, colors4(white), beNormal);
    h.usetarget(2, whole);
    h.texmap(whole, colors4(white), beAdd);
    h.swaptargets(0, 1);
    h.begintarget(p2, 0, true);
    h.fillrect(1, 2, 30, 40, colour, beNormal);
    if (inframe) inframe(h);
    h.swaptargets(0, 1);
    latest = parity;
    const bool drawn = h.endframe();
    parity ^= 1;
    return drawn;
  }

  // The drawing calls (not the state they set, nor a begin without a clear
  // that only goes back to a surface) that reached the device.
  std::size_t drawing() const {
    std::size_t n = 0;
    for (const CanvasOp& op : device->ops()) {
      const bool begin = op.kind == CanvasOp::begintarget || op.kind == CanvasOp::beginwindow;
      if (op.kind != CanvasOp::swaptargets && op.kind != CanvasOp::antialias &&
          op.kind != CanvasOp::mipmapping && op.kind != CanvasOp::alphatest && !(begin && !op.flag))
        ++n;
    }
    return n;
  }

  std::string pattern(int frames, std::uint32_t colour) {
    std::string s;
    for (int i = 0; i < frames; ++i) s += run(colour) ? 'D' : '.';
    return s;
  }

  RecordingCanvas* device = nullptr;
  std::unique_ptr<FrameHold> hold;
  int parity = 0;
  int latest = 0;
};

TEST(FrameHold, AStillPictureIsShownOnceAndAChangeIsShownByTheFrameAfterIt) {
  Frames f;
  // The first frame draws everything; the second shows the scene the first
  // drew; after that the window and the scene would only be drawn again.
  EXPECT_EQ(f.pattern(8, 0xFF102030u), "DD......");
  const std::size_t ops = f.drawing();
  f.pattern(5, 0xFF102030u);
  EXPECT_EQ(f.drawing(), ops) << "a frame left out drew on the device";
  // Now and then the still picture is drawn again.
  const int refresh = FrameHold::refreshframes;
  // The frame `refresh` frames after the second, the last one shown.
  EXPECT_EQ(f.pattern(refresh - 8, 0xFF102030u), std::string(refresh - 12, '.') + "D...");
  // A change: its frame draws the new scene (the window would show the old
  // one again), the next shows it.
  EXPECT_EQ(f.pattern(6, 0xFF405060u), ".D....");
  EXPECT_EQ(f.hold->frames(), refresh + 11);
  EXPECT_EQ(f.hold->drawnframes(), 4);
}

// A picture that changes at the logic's rate, every other frame: each scene is
// drawn once, and each window showing a new one once.
TEST(FrameHold, APictureChangingEveryOtherFrameIsDrawnAndShownOncePerChange) {
  Frames f;
  f.pattern(4, 0xFF102030u);
  const std::size_t scenes = f.device->ops(CanvasOp::fillrect).size();
  const std::size_t windows = f.device->ops(CanvasOp::beginwindow).size();
  std::string shown;
  for (std::uint32_t i = 0; i < 10; ++i)
    for (int k = 0; k < 2; ++k) shown += f.run(0xFF000000u | (i + 1) * 0x10101u) ? 'D' : '.';
  EXPECT_EQ(shown, ".D.D.D.D.D.D.D.D.D.D");
  EXPECT_EQ(f.device->ops(CanvasOp::fillrect).size() - scenes, 10u);
  EXPECT_EQ(f.device->ops(CanvasOp::beginwindow).size() - windows, 10u);
  // The first frames drew three passes: both passes, then the window once.
  EXPECT_EQ(f.hold->drawnpasses(), 3 + 20);
  EXPECT_EQ(f.hold->passes(), 2 * 24);
}

// A pass drawn after one left out starts from the state the calls before it
// set: the texture in use and the switches.
TEST(FrameHold, APassDrawnAfterOneLeftOutStartsFromTheStateSetBeforeIt) {
  auto d = std::make_unique<RecordingCanvas>(64, 64);
  RecordingCanvas& device = *d;
  FrameHold hold(std::move(d), true);
  hold.addtargets(1, 64);
  std::string shown;
  for (std::uint32_t i = 0; i < 6; ++i) {
    hold.beginframe();
    // The window pass is the same every frame: soon it is left out.
    hold.beginwindow(0xFF000000u, true);
    hold.setalphatest(false);
    hold.useimage(5, whole);
    hold.texmap(whole, colors4(white), beNormal);
    // The scene changes every frame; it draws with what the window pass left
    // in use, and leaves other state behind.
    hold.begintarget(0, 0, true);
    hold.texmap(whole, colors4(white), beNormal);
    hold.fillrect(0, 0, 8, 8, 0xFF000000u | i, beNormal);
    hold.setalphatest(true);
    hold.useimage(6, whole);
    shown += hold.endframe() ? 'D' : '.';
  }
  EXPECT_EQ(shown, "D.....");
  bool alphatest = true;
  int scenes = 0;
  for (const CanvasOp& op : device.ops()) {
    if (op.kind == CanvasOp::alphatest) alphatest = op.flag;
    if (op.kind != CanvasOp::texmap) continue;
    EXPECT_EQ(op.texture, (TextureRef{TextureRef::image, 5}));
    EXPECT_FALSE(alphatest);
    ++scenes;
  }
  EXPECT_EQ(scenes, 1 + 6);
}

// What can change a target or the window other than the frame's own calls
// has the frame drawn.
TEST(FrameHold, ChangesOutsideTheFramesCallsHaveItDrawn) {
  const std::vector<std::pair<const char*, std::function<void(Frames&)>>> between = {
      {"a target drawn between frames",
       [](Frames& f) {
         f.hold->begintarget(2, 0, true);
         f.hold->fillrect(0, 0, 8, 8, white, beNormal);
       }},
      {"a stream upload", [](Frames& f) { f.hold->streamupload(f.hold->addstream(), Image(2, 2), {}); }},
      {"a new window size", [](Frames& f) { f.hold->setwindowsize(64, 64); }},
      {"a filling for a target", [](Frames& f) { f.hold->fillwhenused(2, [](Canvas&) {}); }},
      {"a redraw asked for", [](Frames& f) { f.hold->redraw(); }},
  };
  for (const auto& [what, change] : between) {
    Frames f;
    f.pattern(6, 0xFF102030u);
    change(f);
    EXPECT_TRUE(f.run(0xFF102030u)) << what;
  }
  const std::vector<std::pair<const char*, std::function<void(Canvas&)>>> inside = {
      {"a target drawn over without a clear", [](Canvas& c) { c.begintarget(2, 0, false); }},
      {"the window read", [](Canvas& c) { c.readwindow(); }},
      {"a flush", [](Canvas& c) { c.flush(); }},
  };
  for (const auto& [what, call] : inside) {
    Frames f;
    f.pattern(6, 0xFF102030u);
    EXPECT_EQ(std::string(f.run(0xFF102030u, call) ? "D" : ".") +
                  (f.run(0xFF102030u, call) ? "D" : "."),
              "DD")
        << what;
  }
}

// Frames of passes of our own, on a hold over a recording device with the
// targets 0..3 of one side.
struct OwnFrames {
  OwnFrames() {
    auto d = std::make_unique<RecordingCanvas>(64, 64);
    device = d.get();
    hold = std::make_unique<FrameHold>(std::move(d), true);
    hold->addtargets(4, 64);
  }
  // One frame of the passes; 'D' when it was presented.
  char run(const std::function<void(Canvas&)>& passes) {
    hold->beginframe();
    passes(*hold);
    return hold->endframe() ? 'D' : '.';
  }
  // Passes drawn into target (begun with their clear).
  std::size_t begun(int target) const {
    std::size_t n = 0;
    for (const CanvasOp& op : device->ops(CanvasOp::begintarget)) n += op.target == target && op.flag;
    return n;
  }
  RecordingCanvas* device = nullptr;
  std::unique_ptr<FrameHold> hold;
};

// The window showing target t.
void showtarget(Canvas& c, int t) {
  c.beginwindow(0xFF000000u, true);
  c.usetarget(t, whole);
  c.texmap(whole, colors4(white), beNormal);
}

// Cases where leaving a pass out would show a stale picture: each must have
// the change reach the window.
TEST(FrameHold, WhatAPassReadsThroughSwapsAndChangesBetweenFramesAreFollowed) {
  // A pass that swaps before it draws reads by index: its input moves with
  // the swap, so a change of what it then reads is drawn and shown.
  {
    OwnFrames f;
    std::uint32_t colour = 0xFF102030u;
    auto frame = [&](Canvas& c) {
      showtarget(c, 2);
      c.begintarget(1, 0, true);
      c.fillrect(0, 0, 8, 8, colour, beNormal);
      c.begintarget(2, 0, true);
      c.usetarget(0, whole);
      c.swaptargets(0, 1);
      c.texmap(whole, colors4(white), beNormal);
      c.swaptargets(0, 1);
    };
    for (int i = 0; i < 4; ++i) f.run(frame);
    colour = 0xFF405060u;
    std::string shown;
    for (int i = 0; i < 3; ++i) shown += f.run(frame);
    EXPECT_NE(shown.find('D'), std::string::npos) << "a swap in a pass: " << shown;
  }
  // A target drawn between frames: a pass that read it, missing from the
  // frame drawn whole after the change, is drawn again when it comes back.
  {
    OwnFrames f;
    f.hold->begintarget(0, 0, true);
    f.hold->fillrect(0, 0, 8, 8, 0xFF102030u, beNormal);
    auto copying = [](Canvas& c) {
      showtarget(c, 2);
      c.begintarget(2, 0, true);
      c.usetarget(0, whole);
      c.texmap(whole, colors4(white), beNormal);
    };
    for (int i = 0; i < 4; ++i) f.run(copying);
    f.hold->begintarget(0, 0, true);
    f.hold->fillrect(0, 0, 8, 8, 0xFF405060u, beNormal);
    f.run([](Canvas& c) { showtarget(c, 2); });
    const std::size_t copies = f.begun(2);
    const std::string shown = {f.run(copying), f.run(copying)};
    EXPECT_EQ(f.begun(2), copies + 1) << "the copy of the changed target was left out";
    EXPECT_EQ(shown, ".D");
  }
  // After a frame whose last pass was left out, drawing before the next
  // frame's first begin lands where the held calls left off.
  {
    OwnFrames f;
    std::uint32_t colour = 0xFF000000u;
    auto frame = [&](Canvas& c) {
      c.beginwindow(0xFF000000u, true);
      c.fillrect(0, 0, 8, 8, colour++, beNormal);
      c.begintarget(2, 0, true);
      c.fillrect(0, 0, 8, 8, white, beNormal);
    };
    for (int i = 0; i < 4; ++i) f.run(frame);
    f.run([&](Canvas& c) {
      c.putpixel({1, 1}, white, beNormal);
      frame(c);
    });
    const auto& ops = f.device->ops();
    auto pixel = std::find_if(ops.begin(), ops.end(),
                              [](const CanvasOp& op) { return op.kind == CanvasOp::putpixel; });
    ASSERT_NE(pixel, ops.end());
    auto lastbegin = std::find_if(std::make_reverse_iterator(pixel), ops.rend(), [](const CanvasOp& op) {
      return op.kind == CanvasOp::begintarget || op.kind == CanvasOp::beginwindow;
    });
    ASSERT_NE(lastbegin, ops.rend());
    EXPECT_EQ(lastbegin->kind, CanvasOp::begintarget);
    EXPECT_EQ(lastbegin->target, 2);
    EXPECT_FALSE(lastbegin->flag) << "the pass left out was cleared";
  }
}

bool sameops(const std::vector<CanvasOp>& a, const std::vector<CanvasOp>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const CanvasOp &x = a[i], &y = b[i];
    if (x.kind != y.kind || x.target != y.target || x.other != y.other ||
        x.background != y.background || x.flag != y.flag || x.texture != y.texture ||
        x.source != y.source || x.quad != y.quad || x.colors != y.colors || x.blend != y.blend)
      return false;
  }
  return true;
}

// Every kind of call, in its order, as drawing straight into the device would.
TEST(FrameHold, ADrawnFrameReachesTheDeviceAsItWasMade) {
  auto calls = [](Canvas& c) {
    c.setantialias(false);
    c.setmipmapping(true);
    c.setalphatest(false);
    c.begintarget(2, 0x80FF0000u, true);
    c.useimage(7, rectquad(0, 0, 5, 6));
    c.texmap(rectquad(1.5, 2.25, 9, 9), {1, 2, 3, 4}, beMultiply);
    c.usestream(0, whole);
    c.texmap(whole, colors4(white), beNormal);
    c.fillrect(0.5f, 1.25f, 3.75f, 4.125f, 0x11223344u, beShadow);
    c.fillquad(rectquad(0, 0, 3, 3), {5, 6, 7, 8}, beAdd);
    c.framerect(2.5f, 3.5f, 10, 11, {9, 10, 11, 12}, beSrcColor);
    c.line({1, 2}, {3, 4}, 0xFF0000FFu, 0xFF00FF00u, beNormal);
    c.wuline({5.5f, 6}, {7, 8.5f}, 0xFF0000FFu, 0xFF00FF00u, beAdd);
    c.putpixel({9, 10}, 0xFFABCDEFu, beNormal);
    c.setalphatest(true);
  };
  RecordingCanvas direct(64, 64);
  direct.addtargets(3, 64);
  Frames f(false);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(f.run(0xFF102030u, calls));
  // The same frames straight into a recording canvas.
  int parity = 0, latest = 0;
  for (int i = 0; i < 4; ++i) {
    const int p2 = parity ^ 1;
    if (latest == p2) direct.swaptargets(0, 1);
    direct.beginwindow(0xFF000000u, true);
    direct.usetarget(parity, whole);
    direct.texmap(whole, colors4(white), beNormal);
    direct.usetarget(2, whole);
    direct.texmap(whole, colors4(white), beAdd);
    direct.swaptargets(0, 1);
    direct.begintarget(p2, 0, true);
    direct.fillrect(1, 2, 30, 40, 0xFF102030u, beNormal);
    calls(direct);
    direct.swaptargets(0, 1);
    latest = parity;
    parity ^= 1;
  }
  EXPECT_TRUE(sameops(f.device->ops(), direct.ops()));
  EXPECT_EQ(f.hold->alphatest(), true);
  EXPECT_EQ(f.device->antialias(), false);
}

}  // namespace
}  // namespace qv
