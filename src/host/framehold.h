// The window's canvas as the frame tick draws through it: the drawing of one
// frame is held back until the frame ends, and a frame that would draw exactly
// what the frames before it drew is dropped, so that a still picture is not
// drawn and presented again and again.
//
// Two frames draw the same picture when they make the same calls with the same
// arguments: image ids are never reused, so an image's pixels never change, and
// a render target is named by the storage it holds (swaps follow it), which
// holds what the last drawn frame put there. Because the window shows what the
// previous frame drew into the targets, a frame is dropped only once the last
// three drawn frames in a row made the calls it makes. Anything else that can change a
// target or the window (drawing outside a frame, a stream upload, a read, a
// target drawn over without a clear, new targets, a new window size) has the
// frame drawn, and the three after it.
#pragma once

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
  // Draws what the frame held, or drops it; true when it was drawn (and the
  // window is to be presented).
  bool endframe();
  // The frame now held (or the next one) is drawn whatever it holds.
  void redraw() { forced_ = true; }

  // Frames ended, and frames of those drawn.
  long long frames() const { return frames_; }
  long long drawnframes() const { return drawn_; }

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
  void applyswap(int a, int b);
  // Sends the held calls to the device; the rest of the frame goes straight
  // through and the frame is drawn.
  void release();
  // Something outside the held calls changed what the device holds.
  void changed();
  void replay(const Call& c);
  static bool samepicture(const std::vector<Call>& a, const std::vector<Call>& b);

  std::unique_ptr<Canvas> device_;
  bool dropsrepeats_;
  bool holding_ = false;  // inside a frame, its calls held
  bool inframe_ = false;
  bool forced_ = false;   // this frame is drawn
  int settled_ = 0;       // drawn frames in a row that made the same calls
  std::vector<Call> held_;
  std::vector<Call> last_;  // the calls of the last frame drawn
  bool lastvalid_ = false;  // last_ holds all of that frame's calls
  int sincedrawn_ = 0;      // frames dropped since one was drawn
  std::vector<int> storage_;
  std::vector<int> storageatbegin_;
  Switches switches_;
  Switches switchesatbegin_;
  std::vector<int> cleared_;  // storage begun cleared in this frame
  long long frames_ = 0;
  long long drawn_ = 0;
};

}  // namespace qv
