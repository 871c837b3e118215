// The window's canvas as the frame tick draws through it: the drawing of one
// frame is held back until the frame ends, and then only what would change
// something is drawn, so that a still picture is not drawn and presented again
// and again, and a picture that changes at the logic's rate is not drawn at
// the frame rate.
//
// A frame's calls fall into passes: from a begin (the window or a target) to
// the next. Each target's storage (a render target is named by the storage it
// holds; swaps follow it) keeps a version of its content and what made it: the
// pass's calls, the state they started from, and the versions of the targets
// they read. Image ids are never reused, so an image's pixels never change. A
// pass whose calls, starting state and inputs equal those that made what its
// surface holds would draw exactly that again: it is left out. A frame whose
// window pass is left out is not presented. Anything else that can change a
// target or the window (drawing outside a frame, a stream upload, a read, a
// target drawn over without a clear, new targets, a new window size) forgets
// what made every surface, so that the next frame is drawn whole.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/canvas.h"

namespace qv {

class FrameHold final : public Canvas {
 public:
  // dropsrepeats off: every frame is drawn (headless runs, whose every frame
  // is a picture of its own).
  FrameHold(std::unique_ptr<Canvas> device, bool dropsrepeats);

  // The frame's drawing from here on is held.
  void beginframe();
  // Draws the passes of the frame that change something; true when its window
  // pass was drawn (and the window is to be presented).
  bool endframe();
  // The frame now held (or the next one) is drawn whatever it holds.
  void redraw() { forced_ = true; }

  // A still window is still drawn this often (frames), in case it lost what
  // it showed without saying so.
  static constexpr int refreshframes = 250;

  // Frames ended, and frames of those drawn (presented); passes of the
  // frames held to their end, and passes of those drawn; the shapes (quads,
  // rectangles, lines and pixels) of the held calls sent to the device.
  long long frames() const { return frames_; }
  long long drawnframes() const { return drawn_; }
  long long passes() const { return passes_; }
  long long drawnpasses() const { return drawnpasses_; }
  long long drawnshapes() const { return drawnshapes_; }

  std::string description() const override { return device_->description(); }
  void setwindowsize(int width, int height) override;
  int windowwidth() const override { return device_->windowwidth(); }
  int windowheight() const override { return device_->windowheight(); }
  using Canvas::addtargets;
  int addtargets(int count, int side, int width, int height) override;
  int targetcount() const override { return device_->targetcount(); }
  int targetside(int target) const override { return device_->targetside(target); }
  void fillwhenused(int target, std::function<void(Canvas&)> fill) override;
  void swaptargets(int a, int b) override;
  void beginwindow(std::uint32_t background, bool clear) override;
  void begintarget(int target, std::uint32_t background, bool clear) override;
  void flush() override;
  void setantialias(bool on) override;
  bool antialias() const override { return switches_.antialias; }
  void setmipmapping(bool on) override;
  bool mipmapping() const override { return switches_.mipmapping; }
  void setalphatest(bool on) override;
  bool alphatest() const override { return switches_.alphatest; }
  void useimage(int image, const Quad& source) override;
  void usetarget(int target, const Quad& source) override;
  int addstream() override;
  void streamupload(int stream, const Image& picture, StreamPixels pixels) override;
  void usestream(int stream, const Quad& source) override;
  void texmap(const Quad& dest, const Colors4& colors, int blend) override;
  void fillrect(float left, float top, float width, float height, std::uint32_t color,
                int blend) override;
  void fillquad(const Quad& quad, const Colors4& colors, int blend) override;
  void framerect(float left, float top, float width, float height, const Colors4& colors,
                 int blend) override;
  void line(PointF from, PointF to, std::uint32_t fromcolor, std::uint32_t tocolor,
            int blend) override;
  void wuline(PointF from, PointF to, std::uint32_t fromcolor, std::uint32_t tocolor,
              int blend) override;
  void putpixel(PointF at, std::uint32_t color, int blend) override;
  Image readwindow() override;
  Image readtarget(int target) override;

  // One held call. target: the index named (begintarget, usetarget, swap);
  // storage: the storage it held then, which is what two frames compare.
  struct Call {
    enum Kind {
      beginwindow,
      begintarget,
      swaptargets,
      antialias,
      mipmapping,
      alphatest,
      useimage,
      usetarget,
      usestream,
      texmap,
      fillrect,
      fillquad,
      framerect,
      line,
      wuline,
      putpixel,
    };
    Kind kind = texmap;
    int target = -1;
    int storage = -1;
    int other = -1;  // swaptargets: the second target
    std::uint32_t background = 0;
    bool flag = false;
    Quad quad{};  // source, destination, corners; rectangles in quad[0] (left, top)
                  // and quad[1] (width, height); line ends and a pixel in quad[0..1]
    Colors4 colors{};
    int blend = 0;
  };

 private:
  struct Switches {
    bool antialias = true;
    bool mipmapping = false;
    bool alphatest = true;
    bool operator==(const Switches&) const = default;
  };

  // What made a surface's content: one pass's calls (its begin first, swaps
  // left out), the switches it started from and the texture in use then
  // (where the pass draws with it), and the versions of the targets it read
  // (with its own, drawn over without a clear). A pass that draws after a swap
  // of its own has no valid recipe: it is always drawn.
  struct Recipe {
    bool valid = false;
    std::vector<Call> calls;
    Switches switches;
    Call texture;
    std::vector<std::uint64_t> inputs;
    bool operator==(const Recipe& other) const;
  };

  Call& hold(Call::Kind kind);
  // A switch kept as `stored`: set on the device at once outside a frame, held
  // with the frame's calls inside one.
  void setswitch(bool& stored, Call::Kind kind, void (Canvas::*apply)(bool), bool on);
  // A line or a smooth line, drawn outside a frame and held inside one.
  using LineCall = void (Canvas::*)(PointF, PointF, std::uint32_t, std::uint32_t, int);
  void drawline(Call::Kind kind, LineCall draw, PointF from, PointF to, std::uint32_t fromcolor,
                std::uint32_t tocolor, int blend);
  // The storage a target index holds now (the index itself for one outside
  // the table).
  int storage(int target) const;
  // Swaps the storage of a and b in map, as the device swaps them.
  void applyswap(std::vector<int>& map, int a, int b) const;
  // Sends the held calls to the device; the rest of the frame goes straight
  // through and the frame is drawn.
  void release();
  // Something outside the held calls changed what the device holds.
  void changed();
  // No surface's content is known to come from a recipe any more.
  void forget();
  void replay(const Call& c);
  // The recipe of the pass held_[first, end) from the state it starts at, into r.
  void recipe(Recipe& r, std::size_t first, std::size_t end, const Switches& switches,
              const Call& texture) const;
  // Where a pass's recipe is kept: the window's, a target storage's, or
  // nullptr for a target outside the table.
  Recipe* made(const Call& begin);
  std::uint64_t version(int storage) const;

  std::unique_ptr<Canvas> device_;
  bool dropsrepeats_;
  bool holding_ = false;  // inside a frame, its calls held
  bool inframe_ = false;
  bool forced_ = false;   // this frame is drawn
  int sincedrawn_ = 0;    // frames not presented since one was
  std::vector<Call> held_;
  std::vector<int> storage_;
  std::vector<int> storageatbegin_;
  Switches switches_;
  Switches switchesatbegin_;
  Call texture_{Call::useimage};  // the last use call (target -1: none yet)
  Call textureatbegin_{Call::useimage};
  std::vector<int> cleared_;  // storage begun cleared in this frame
  std::vector<std::uint64_t> versions_;  // per storage
  std::vector<Recipe> made_;             // per storage
  Recipe window_;
  Recipe scratch_;  // the recipe of the pass being compared
  std::uint64_t nextversion_ = 1;
  long long frames_ = 0;
  long long drawn_ = 0;
  long long passes_ = 0;
  long long drawnpasses_ = 0;
  long long drawnshapes_ = 0;
};

}  // namespace qv
