// The canvas's shader sources.
#include "platform/glshaders.h"

#include <string>

namespace qv {

// How a texel and the vertex colour make the colour blended. With source 0 the
// texel is a straight colour. A target's texels hold their colour times their
// alpha: with source 1 the result is kept that way (for blends that scale the
// source colour by its alpha, which then take it as it is), with source 2 the
// straight colour goes out (for blends that use the source colour itself).
namespace {

const std::string sourcecolourfunction = R"(
uniform int source;
vec4 sourcecolour(vec4 texel) {
  vec4 t = mix(vec4(1.0), texel, ftextured);
  if (source == 2 && ftextured > 0.5) t.rgb = t.a > 0.0 ? min(t.rgb / t.a, vec3(1.0)) : vec3(0.0);
  vec4 c = fcolor * t;
  if (source == 1) c.rgb *= fcolor.a;
  // The alpha test drops what neither covers nor adds anything.
  bool empty = c.a < 0.5 / 255.0 && (source != 1 || max(max(c.r, c.g), c.b) < 0.5 / 255.0);
  if (alphatest && empty) discard;
  return c;
}
)";

// What a fragment shader that uses sourcecolour() declares first.
const std::string sourcecolourinputs = R"(in vec2 fuv;
in vec4 fcolor;
in float ftextured;
uniform sampler2D tex;
uniform bool alphatest;
out vec4 outcolor;
)";

}  // namespace

const char* const canvasvertexshader = R"(#version 330 core
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
layout(location = 3) in float textured;
uniform vec2 scale;
uniform vec2 offset;
out vec2 fuv;
out vec4 fcolor;
out float ftextured;
void main() {
  gl_Position = vec4(pos * scale + offset, 0.0, 1.0);
  fuv = uv;
  fcolor = color;
  ftextured = textured;
}
)";

namespace {
const std::string fragmentsource = "#version 330 core\n" + sourcecolourinputs + sourcecolourfunction + R"(
void main() {
  outcolor = sourcecolour(texture(tex, fuv));
}
)";
}  // namespace
const char* const canvasfragmentshader = fragmentsource.c_str();

const char* const canvascopyshader = R"(#version 330 core
in vec2 fuv;
uniform sampler2D tex;
uniform bool premultiplied;
out vec4 outcolor;
void main() {
  vec4 c = texture(tex, fuv);
  outcolor = premultiplied ? c : vec4(c.rgb * c.a, c.a);
}
)";

// An opaque texture's texels as they are, with nothing else in the shader: a
// driver can copy them row by row.
const char* const canvasopaquecopyshader = R"(#version 330 core
in vec2 fuv;
uniform sampler2D tex;
out vec4 outcolor;
void main() {
  outcolor = texture(tex, fuv);
}
)";

std::string canvasreductionshader(int grid) {
  // The grid is written in, so the taps of the others are not there to run.
  return "#version 330 core\nconst int grid = " + std::to_string(grid) + ";\n\n" + sourcecolourinputs +
         sourcecolourfunction + R"(
vec4 stored(vec4 v) { return floor(v * 255.0 + 0.5) / 255.0; }

// A linear tap at the corner of four texels: their mean.
vec4 tap(vec2 texel, vec2 inv) { return textureLod(tex, texel * inv, 0.0); }

// The mean of a block of 2 grid x 2 grid texels around texel (grid 1, 2 or 4):
// each level is stored before the next averages it.
vec4 mean(vec2 texel, vec2 inv) {
  if (grid == 1) return tap(texel, inv);
  vec4 sum = vec4(0.0);
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      vec2 at = texel + vec2(float(2 * i - 1), float(2 * j - 1)) * float(grid / 2);
      if (grid == 2) {
        sum += stored(tap(at, inv));
      } else {
        vec4 part = vec4(0.0);
        for (int b = 0; b < 2; ++b)
          for (int a = 0; a < 2; ++a)
            part += stored(tap(at + vec2(float(2 * a - 1), float(2 * b - 1)), inv));
        sum += stored(part / 4.0);
      }
    }
  return sum / 4.0;
}

void main() {
  vec2 size = vec2(textureSize(tex, 0));
  // The centre of the pixel's block.
  float block = float(2 * grid);
  vec2 texel = (floor(fuv * size / block) + 0.5) * block;
  outcolor = sourcecolour(mean(texel, 1.0 / size));
}
)";
}

}  // namespace qv
