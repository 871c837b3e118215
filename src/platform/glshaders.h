// The GLSL 3.30 sources of the canvas's programs. Vertices carry a position
// in surface pixels (mapped to clip space by the uniforms scale and offset), a
// texture coordinate, a colour and whether the texture counts (textured 1: the
// colour times the texture, 0: the colour alone); the alpha test drops
// fragments of alpha 0.
//
// The layer program draws a whole stack of textured layers in one pass (same
// vertex shader): for each pixel it works out what each layer, blended in
// turn, makes of the destination, as an affine map per channel
//   destination' = outcolor + outfactor x destination
// that dual-source blending (one, source-1 colour) applies; over a known
// destination it gives the colour itself and a factor of 0.
//
// The copy program draws a texture over a surface it replaces, with blending
// off: the texel's colour times its alpha, and (squarealpha) its alpha squared,
// which is what blending the texture onto the cleared surface gives. The opaque
// copy program does the same for a texture whose every alpha is 255: its texels.
#pragma once

#include <string>
#include <tuple>
#include <vector>

namespace qv {

extern const char* const canvasvertexshader;
extern const char* const canvasfragmentshader;
extern const char* const canvascopyshader;
extern const char* const canvasopaquecopyshader;

constexpr int layerprogramlayers = 12;  // layers per pass, one texture unit each
constexpr int layerrowshiftunit = layerprogramlayers;  // the row shift table's unit
constexpr int layerbaseunit = layerprogramlayers + 1;  // a target laid over itself

// What the program does with one layer: its blend key, whether it has a row
// shift table, the tap grid of a reduction (0: none) and whether it samples
// the copy of a target laid over itself (1 point sampled, 2 filtered).
// It covers the whole pass (no bounds to test), and whether it is drawn 1:1 by
// whole pixels inside its texture (each pixel one texel, fetched as it is).
struct LayerFeatures {
  int blend = 1;
  bool rows = false;
  int grid = 0;
  int copied = 0;
  bool covers = false;
  bool wholepixel = false;
  bool operator<(const LayerFeatures& o) const {
    return std::tie(blend, rows, grid, copied, covers, wholepixel) <
           std::tie(o.blend, o.rows, o.grid, o.copied, o.covers, o.wholepixel);
  }
};

// A shape of stack: its layers, and whether it starts from a target's picture
// (base) or a destination known to be cleared.
struct LayerShape {
  std::vector<LayerFeatures> layers;
  bool base = false;
  bool known = false;
  bool operator<(const LayerShape& o) const {
    return std::tie(layers, base, known) < std::tie(o.layers, o.base, o.known);
  }
};

std::string layerfragmentshader(const LayerShape& shape);

}  // namespace qv
