// A canvas that records what is drawn, for tests of the renderer: each call
// becomes one CanvasOp, with the texture in use copied into texmap records.
#pragma once

#include <vector>

#include "platform/nullcanvas.h"

namespace qv {

struct CanvasOp {
  enum Kind {
    beginwindow,
    begintarget,
    antialias,
    mipmapping,
    alphatest,
    texmap,
    fillrect,
    fillquad,
    framerect,
    line,
    wuline,
    putpixel,
    swaptargets,
  };
  Kind kind = texmap;
  int target = -1;             // begintarget; swaptargets: the first
  int other = -1;              // swaptargets: the second
  std::uint32_t background = 0;
  bool flag = false;           // begin...: clear; switches: the new value
  TextureRef texture;          // texmap: the texture in use and its source corners
  Quad source{};
  Quad quad{};                 // corners; rectangles as their four corners; a line's
                               // ends and a pixel's position in quad[0] and quad[1]
  Colors4 colors{};            // rectangles and pixels: one colour four times;
                               // lines: the two end colours in colors[0] and [1]
  int blend = beNormal;
};

class RecordingCanvas : public NullCanvas {
 public:
  using NullCanvas::NullCanvas;

  const std::vector<CanvasOp>& ops() const { return ops_; }
  std::vector<CanvasOp> ops(CanvasOp::Kind kind) const;
  void clear() { ops_.clear(); }

  void beginwindow(std::uint32_t background, bool clear) override;
  void begintarget(int target, std::uint32_t background, bool clear) override;
  void swaptargets(int a, int b) override;
  void setantialias(bool on) override;
  void setmipmapping(bool on) override;
  void setalphatest(bool on) override;
  void useimage(int image, const Quad& source) override;
  void usetarget(int target, const Quad& source) override;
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

 private:
  CanvasOp& add(CanvasOp::Kind kind);

  std::vector<CanvasOp> ops_;
  TextureRef texture_;
  Quad source_{};
};

}  // namespace qv
