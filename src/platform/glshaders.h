// The GLSL 3.30 sources of the canvas's one program. Vertices carry a position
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
#pragma once

#include <string>

namespace qv {

extern const char* const canvasvertexshader;
extern const char* const canvasfragmentshader;

constexpr int layerprogramlayers = 12;  // layers per pass, one texture unit each
constexpr int layerrowshiftunit = layerprogramlayers;  // the row shift table's unit
constexpr int layerbaseunit = layerprogramlayers + 1;  // a target laid over itself
std::string layerfragmentshader();

}  // namespace qv
