// The canvas on OpenGL 3.3 core: one batched vertex buffer, one shader (and
// copy shaders for whole-pixel copies over a cleared surface, one of them for
// opaque pictures, which drivers can turn into a plain copy), blend factors by
// blend number, samplers from the filtering switches with repeat
// addressing, framebuffer-object render targets made on first use and stored
// no larger than the area drawn into them (read beyond it as transparent black).
// Window-sized work is kept to what the picture needs: a clear to black waits
// for the first drawing and is left out when that covers the whole surface, a
// target's clear touches only where it was drawn, and a target drawn 1:1 is
// drawn only where something was drawn into it.
#pragma once

#include <memory>
#include <string>

#include "platform/canvas.h"
#include "platform/imagelist.h"

namespace qv {

struct GlState;

class GlCanvas final : public Canvas {
 public:
  // Needs an OpenGL 3.3 core context current on this thread (a GlWindow's); it
  // must outlive the canvas. Images are read from the list and uploaded the
  // first time they are drawn. nullptr and the reason in error on failure.
  static std::unique_ptr<GlCanvas> create(ImageList& images, int windowwidth,
                                          int windowheight, std::string& error);
  ~GlCanvas() override;

  std::string description() const override;
  // The driver's whole version and renderer texts, for the log.
  std::string details() const;

  void setwindowsize(int width, int height) override;
  int windowwidth() const override;
  int windowheight() const override;

  using Canvas::addtargets;
  int addtargets(int count, int side, int width, int height) override;
  int targetcount() const override;
  int targetside(int target) const override;
  // The stored size of a target (0 for an index that names no target).
  int targetwidth(int target) const;
  int targetheight(int target) const;
  // How many targets hold storage (were drawn into or from).
  int createdtargets() const;

  // Draw calls made so far, and changes of texture, sampler, blend factors or
  // program between one draw and the next.
  struct DrawCounts {
    long long draws = 0;
    long long statechanges = 0;
  };
  DrawCounts drawcounts() const;

  // Images up to this side (0: none) uploaded from now on are packed into the
  // atlas, and drawn from it in whole-pixel copies and, if filtered, in other
  // draws within their edges without mip-maps.
  void setpacking(int side, bool filtered);

  void fillwhenused(int target, std::function<void(Canvas&)> fill) override;
  void swaptargets(int a, int b) override;
  void beginwindow(std::uint32_t background, bool clear) override;
  void begintarget(int target, std::uint32_t background, bool clear) override;
  void flush() override;

  void setantialias(bool on) override;
  bool antialias() const override;
  void setmipmapping(bool on) override;
  bool mipmapping() const override;
  void setalphatest(bool on) override;
  bool alphatest() const override;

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

  // The window is read from its back buffer: call before presenting.
  Image readwindow() override;
  Image readtarget(int target) override;

 private:
  explicit GlCanvas(std::unique_ptr<GlState> state);
  std::unique_ptr<GlState> s_;
};

}  // namespace qv
