// The GLSL 3.30 sources of the canvas's programs. Vertices carry a position
// in surface pixels (mapped to clip space by the uniforms scale and offset), a
// texture coordinate, a colour and whether the texture counts (textured 1: the
// colour times the texture, 0: the colour alone); the alpha test drops
// fragments that change nothing.
//
// Targets hold colour times alpha, so that a target drawn over a picture
// gives what drawing its content straight into the picture gives; the
// uniform source says how a texel is taken (see sourcecolour).
//
// The copy program draws a texture over a surface it replaces, with blending
// off: the texel's colour times its alpha, and its alpha, which is what
// blending the texture onto the cleared surface gives (a target's texel, which
// is premultiplied already, as it is). The opaque
// copy program does the same for a texture whose every alpha is 255: its texels.
//
// The reduction programs draw a texture reduced by 2 grid (2, 4 or 8) onto
// whole pixels, each the mean of its block of texels as the mip-map levels hold
// it, from the texture itself (sampled linearly, without mip-maps), times the
// colour and with the alpha test, as the canvas program draws.
#pragma once

#include <string>

namespace qv {

extern const char* const canvasvertexshader;
extern const char* const canvasfragmentshader;
extern const char* const canvascopyshader;
extern const char* const canvasopaquecopyshader;
std::string canvasreductionshader(int grid);

}  // namespace qv
