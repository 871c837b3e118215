// The GLSL 3.30 sources of the canvas's programs. Vertices carry a position
// in surface pixels (mapped to clip space by the uniforms scale and offset), a
// texture coordinate, a colour and whether the texture counts (textured 1: the
// colour times the texture, 0: the colour alone); the alpha test drops
// fragments of alpha 0.
//
// The copy program draws a texture over a surface it replaces, with blending
// off: the texel's colour times its alpha, and (squarealpha) its alpha squared,
// which is what blending the texture onto the cleared surface gives. The opaque
// copy program does the same for a texture whose every alpha is 255: its texels.
#pragma once

namespace qv {

extern const char* const canvasvertexshader;
extern const char* const canvasfragmentshader;
extern const char* const canvascopyshader;
extern const char* const canvasopaquecopyshader;

}  // namespace qv
