// The canvas the renderer draws through: textured quads with four colours,
// rectangles, quads, lines and pixels with the blend effects by number, into the
// window or into square render targets. Colours are ARGB (0xAARRGGBB).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/image.h"
#include "platform/quads.h"

namespace qv {

// Corners in the order top-left, top-right, bottom-right, bottom-left. A quad is
// drawn as the triangles (0, 1, 2) and (0, 2, 3): its diagonal runs from the
// top-left to the bottom-right corner, which shows in the colours and texture of
// a quad that is not a parallelogram.
using PointF = TPoint2;
using Quad = TPoint4;
// One colour per corner, in the corners' order.
using Colors4 = std::array<std::uint32_t, 4>;

inline Colors4 colors4(std::uint32_t c) { return {c, c, c, c}; }

// The blend effects by the numbers the game code uses. Each chooses one pair of
// factors (source, destination) for colour and alpha alike:
//   out = source x source factor + destination x destination factor.
// beKeepAlpha alone treats alpha apart from colour.
enum Blend : int {
  beUnknown = 0,      // as beNormal
  beNormal = 1,       // alpha, 1 - alpha
  beShadow = 2,       // 0, 1 - alpha: darkens (and clears) the destination
  beAdd = 3,          // alpha, 1
  beMultiply = 4,     // 0, source colour
  beInvMultiply = 5,  // 0, 1 - source colour
  beSrcColor = 6,     // source colour, 1 - source colour
  beSrcColorAdd = 7,  // source colour, 1
  beEraser = 8,       // 0, 1 - alpha: removes the destination where the source is opaque
  beKeepAlpha = 9,    // colour as beNormal; alpha 0, 1: the destination's alpha stays,
                      // so a layer over an opaque target leaves it opaque
};
// Any other number blends as beNormal.

// What a textured quad samples: an image of the image list, a render target or
// a streaming texture.
struct TextureRef {
  enum Kind { none, image, target, stream };
  Kind kind = none;
  int index = -1;
  bool operator==(const TextureRef&) const = default;
};

// The side of the scene-sized render targets: the next power of two of the
// larger game side, at least 1024.
int scenetargetside(int gamewidth, int gameheight);

// The device in a few words for the console's one line ("OpenGL 4.5, llvmpipe"):
// the version's first two numbers and the renderer's name without the details
// drivers add in brackets or after a slash.
std::string shortdevicename(std::string_view glversion, std::string_view renderer);

class Canvas {
 public:
  virtual ~Canvas() = default;

  // A short description of the device ("OpenGL ..."), for the console banner.
  virtual std::string description() const = 0;

  // Size of the window's drawing area in pixels.
  virtual void setwindowsize(int width, int height) = 0;
  virtual int windowwidth() const = 0;
  virtual int windowheight() const = 0;

  // count square render targets of the given side; returns the index of the
  // first, the others follow it. Storage is made when a target is first drawn
  // into or drawn from, cleared to transparent black. With a width and height,
  // only that area from the top left is drawn into: the canvas may store just
  // that much, and then whatever lies beyond it reads as transparent black.
  virtual int addtargets(int count, int side, int width, int height) = 0;
  int addtargets(int count, int side) { return addtargets(count, side, side, side); }
  virtual int targetcount() const = 0;
  // 0 for an index that names no target.
  virtual int targetside(int target) const = 0;

  // fill draws the target's content (into the target, begun cleared to
  // transparent black) when the target is first drawn from or read, which may
  // be never: what it draws must not depend on when that is. A target begun
  // cleared before that forgets fill.
  virtual void fillwhenused(int target, std::function<void(Canvas&)> fill) = 0;
  // Two targets of one size trade what they hold (and its storage): each
  // reads and is drawn into as the other was. Drawing into either goes
  // nowhere until a surface is begun again. Targets of unlike sizes stay.
  virtual void swaptargets(int a, int b) = 0;

  // Where the following drawing goes: the window, or a render target (an index
  // that names no target swallows the drawing). clear fills the whole surface
  // with background first. (0, 0) is the top-left pixel of either.
  virtual void beginwindow(std::uint32_t background, bool clear) = 0;
  virtual void begintarget(int target, std::uint32_t background, bool clear) = 0;
  // Hands the drawing so far to the device (before presenting or reading back).
  virtual void flush() = 0;

  // Linear (on) or point (off) filtering of scaled textures.
  virtual void setantialias(bool on) = 0;
  virtual bool antialias() const = 0;
  // Mip-maps for textures drawn smaller than their source.
  virtual void setmipmapping(bool on) = 0;
  virtual bool mipmapping() const = 0;
  // The alpha test: fragments of alpha 0 are not drawn at all, whatever the blend.
  // On by default.
  virtual void setalphatest(bool on) = 0;
  virtual bool alphatest() const = 0;

  // The texture and source corners (in texture pixels, may lie outside the
  // texture: addressing repeats, except beyond the stored area of a target that
  // stores less than its side) of the following texmap calls.
  virtual void useimage(int image, const Quad& source) = 0;
  virtual void usetarget(int target, const Quad& source) = 0;
  // A streaming texture: one texture whose pixels are replaced as often as every
  // frame (a video's pictures), in place while the size stays. addstream gives
  // its index; streamupload replaces its pixels (an empty image frees its
  // storage); usestream chooses it as usetarget does. Quads drawn before an
  // upload show the pixels they were drawn with.
  virtual int addstream() = 0;
  // How a streamed picture's bytes are laid out: red first as in any Image, or
  // blue first (the order window surfaces hold, which a device takes as it is);
  // opaque when every alpha is 255, so that it may simply replace what it covers.
  struct StreamPixels {
    bool bluefirst = false;
    bool opaque = false;
  };
  virtual void streamupload(int stream, const Image& picture, StreamPixels pixels) = 0;
  virtual void usestream(int stream, const Quad& source) = 0;

  // The texture in use onto dest, multiplied by the corner colours. Nothing is
  // drawn when the texture in use names no image, target or uploaded stream.
  virtual void texmap(const Quad& dest, const Colors4& colors, int blend) = 0;

  virtual void fillrect(float left, float top, float width, float height, std::uint32_t color,
                        int blend) = 0;
  virtual void fillquad(const Quad& quad, const Colors4& colors, int blend) = 0;
  // The one-pixel outline just inside the rectangle, colours blended between
  // its corners.
  virtual void framerect(float left, float top, float width, float height, const Colors4& colors,
                         int blend) = 0;
  // Lines and pixels name pixels by their top-left corner: a line from (0, 2) to
  // (8, 2) covers pixels 0..7 of row 2 (the last pixel is left out).
  virtual void line(PointF from, PointF to, std::uint32_t fromcolor, std::uint32_t tocolor,
                    int blend) = 0;
  // An antialiased line: pixels on both sides of the ideal line share its colour
  // by their coverage.
  virtual void wuline(PointF from, PointF to, std::uint32_t fromcolor, std::uint32_t tocolor,
                      int blend) = 0;
  virtual void putpixel(PointF at, std::uint32_t color, int blend) = 0;

  // What the window shows now (opaque, rows from the top), and a render target's
  // whole content. A canvas that draws nothing returns transparent black.
  virtual Image readwindow() = 0;
  virtual Image readtarget(int target) = 0;
};

}  // namespace qv
