// A canvas that draws nothing, for logic tests and runs without a window; it
// keeps the switches and the target table so callers see consistent answers.
#pragma once

#include <vector>

#include "platform/canvas.h"

namespace qv {

// Remembers only what callers can read back: the window size, each target's side, a count of
// streams and the three switches. Every drawing, upload and begin call returns at once. readwindow
// and readtarget build Image objects of the recorded sizes, so callers checking dimensions get
// answers consistent with what they set.
class NullCanvas : public Canvas {
 public:
  explicit NullCanvas(int windowwidth = 0, int windowheight = 0)
      : windowwidth_(windowwidth), windowheight_(windowheight) {}

  std::string description() const override { return "no device"; }

  void setwindowsize(int width, int height) override;
  int windowwidth() const override { return windowwidth_; }
  int windowheight() const override { return windowheight_; }

  using Canvas::addtargets;
  int addtargets(int count, int side, int width, int height) override;
  // Target ids run from 0 to count - 1 in the order addtargets added them, one side per id in
  // sides_.
  int targetcount() const override { return static_cast<int>(sides_.size()); }
  int targetside(int target) const override;

  void fillwhenused(int, std::function<void(Canvas&)>) override {}
  void swaptargets(int, int) override {}
  void beginwindow(std::uint32_t, bool) override {}
  void begintarget(int, std::uint32_t, bool) override {}
  void flush() override {}

  void setantialias(bool on) override { antialias_ = on; }
  bool antialias() const override { return antialias_; }
  void setmipmapping(bool on) override { mipmapping_ = on; }
  bool mipmapping() const override { return mipmapping_; }
  void setalphatest(bool on) override { alphatest_ = on; }
  bool alphatest() const override { return alphatest_; }

  void useimage(int, const Quad&) override {}
  void usetarget(int, const Quad&) override {}
  // Stream ids count up from 0, one per call; nothing else about a stream is kept, so the calls
  // that use a stream accept any id.
  int addstream() override { return streams_++; }
  void streamupload(int, const Image&, StreamPixels) override {}
  void usestream(int, const Quad&) override {}
  void texmap(const Quad&, const Colors4&, int) override {}
  void fillrect(float, float, float, float, std::uint32_t, int) override {}
  void fillquad(const Quad&, const Colors4&, int) override {}
  void framerect(float, float, float, float, const Colors4&, int) override {}
  void line(PointF, PointF, std::uint32_t, std::uint32_t, int) override {}
  void wuline(PointF, PointF, std::uint32_t, std::uint32_t, int) override {}
  void putpixel(PointF, std::uint32_t, int) override {}

  // Unlike setwindowsize, the constructor stores its sizes as given.
  Image readwindow() override { return Image(windowwidth_, windowheight_); }
  Image readtarget(int target) override;

 private:
  int windowwidth_;
  int windowheight_;
  std::vector<int> sides_;
  int streams_ = 0;
  // Before any setter runs, antialiasing and the alpha test report on and mip-mapping reports off.
  bool antialias_ = true;
  bool mipmapping_ = false;
  bool alphatest_ = true;
};

}  // namespace qv
