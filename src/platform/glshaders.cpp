// The canvas's shader sources.
#include "platform/glshaders.h"

#include <string>

namespace qv {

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

const char* const canvasfragmentshader = R"(#version 330 core
in vec2 fuv;
in vec4 fcolor;
in float ftextured;
uniform sampler2D tex;
uniform bool alphatest;
out vec4 outcolor;
void main() {
  vec4 c = fcolor * mix(vec4(1.0), texture(tex, fuv), ftextured);
  if (alphatest && c.a < 0.5 / 255.0) discard;
  outcolor = c;
}
)";

// Per layer: rect is the destination rectangle (left, top, right, bottom) in
// surface pixels; a pixel centre p inside it samples the source at texel
// (p - map.xy) * texscale.xy + map.zw, texscale.zw being one over the texture's
// size; info.y is the layer's row of the row shift table. What a layer does
// (its blend, table, reduction and copy) is written into the program, which
// is made for one shape of stack.
std::string layerfragmentshader(const LayerShape& shape) {
  std::string s = R"(#version 330 core
#define LAYERS )" + std::to_string(layerprogramlayers) + R"(
uniform sampler2D tex[LAYERS];
uniform sampler2D rowshifts;
uniform int rowcount;
uniform vec4 rect[LAYERS];
uniform vec4 map[LAYERS];
uniform vec4 texscale[LAYERS];
uniform vec4 colour[LAYERS];
uniform ivec4 info[LAYERS];
uniform bool alphatest;
uniform vec4 knowndest;
uniform float flipheight;
// A target laid over itself: the destination starts as its picture, and
// layers of its copy sample the copy of copyarea that a 1:1 normal blend into
// a cleared target holds.
uniform sampler2D base;
uniform ivec2 basesize;
uniform bvec2 baseclamp;
uniform vec4 copyarea;
layout(location = 0, index = 0) out vec4 outcolor;
layout(location = 0, index = 1) out vec4 outfactor;

vec4 S;
vec4 F;

// One blend in turn: destination' = s x sf + destination x df.
void blend(vec4 s, vec4 sf, vec4 df) {
  S = clamp(s * sf + df * S, 0.0, 1.0);
  F = df * F;
)";
  // A known destination is stored after each blend, as the blender would.
  if (shape.known) s += "  S = floor(S * 255.0 + 0.5) / 255.0;\n";
  s += R"(}

vec4 stored(vec4 v) { return floor(v * 255.0 + 0.5) / 255.0; }

// The mean of a block of 2 grid x 2 grid texels as the mip-map levels hold it:
// each linear tap is the mean of a 2 x 2 block, and each level is stored
// before the next averages it.
vec4 mean(sampler2D t, vec2 texel, vec2 inv, int grid) {
  if (grid == 1) return textureLod(t, texel * inv, 0.0);
  vec4 sum = vec4(0.0);
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      vec2 at = texel + vec2(float(2 * i - 1), float(2 * j - 1)) * float(grid / 2);
      if (grid == 2) {
        sum += stored(textureLod(t, at * inv, 0.0));
      } else {
        vec4 part = vec4(0.0);
        for (int b = 0; b < 2; ++b)
          for (int a = 0; a < 2; ++a)
            part += stored(textureLod(t, (at + vec2(float(2 * a - 1), float(2 * b - 1))) * inv, 0.0));
        sum += stored(part / 4.0);
      }
    }
  return sum / 4.0;
}

vec4 copied(ivec2 i) {
  if ((baseclamp.x && (i.x < 0 || i.x >= basesize.x)) ||
      (baseclamp.y && (i.y < 0 || i.y >= basesize.y)))
    return vec4(0.0);
  // Repeat addressing, a texel beyond either edge at most.
  i += ivec2(lessThan(i, ivec2(0))) * basesize - ivec2(greaterThanEqual(i, basesize)) * basesize;
  vec2 c = vec2(i) + 0.5;
  if (c.x < copyarea.x || c.x >= copyarea.z || c.y < copyarea.y || c.y >= copyarea.w)
    return vec4(0.0);
  vec4 t = texelFetch(base, i, 0);
  return floor(vec4(t.rgb * t.a, t.a * t.a) * 255.0 + 0.5) / 255.0;
}

vec4 copiedlinear(vec2 texel) {
  vec2 q = texel - 0.5;
  vec2 f = fract(q);
  ivec2 i = ivec2(floor(q));
  return mix(mix(copied(i), copied(i + ivec2(1, 0)), f.x),
             mix(copied(i + ivec2(0, 1)), copied(i + ivec2(1, 1)), f.x), f.y);
}

void main() {
  vec2 p = vec2(gl_FragCoord.x, flipheight > 0.0 ? flipheight - gl_FragCoord.y : gl_FragCoord.y);
)";
  if (shape.base)
    s += "  S = texelFetch(base, ivec2(p), 0);\n  F = vec4(0.0);\n";
  else if (shape.known)
    s += "  S = knowndest;\n  F = vec4(0.0);\n";
  else
    s += "  S = vec4(0.0);\n  F = vec4(1.0);\n";
  static const char* const blends[] = {
      "vec4(c.a), vec4(1.0 - c.a)",                     // 0, 1 normal
      "vec4(c.a), vec4(1.0 - c.a)",
      "vec4(0.0), vec4(1.0 - c.a)",                     // 2 shadow, eraser
      "vec4(c.a), vec4(1.0)",                           // 3 add
      "vec4(0.0), c",                                   // 4 multiply
      "vec4(0.0), vec4(1.0) - c",                       // 5 inverse multiply
      "c, vec4(1.0) - c",                               // 6 source colour
      "c, vec4(1.0)",                                   // 7 source colour add
      "vec4(0.0), vec4(1.0 - c.a)",                     // 8 eraser
      "vec4(vec3(c.a), 0.0), vec4(vec3(1.0 - c.a), 1.0)",  // 9 keep alpha
  };
  for (std::size_t i = 0; i < shape.layers.size(); ++i) {
    const LayerFeatures& l = shape.layers[i];
    const std::string n = std::to_string(i);
    s += "  {\n    vec2 q = p;\n    bool on = true;\n";
    if (l.rows)
      s += "    int row = int(p.y);\n"
           "    float dx = row < rowcount ? texelFetch(rowshifts, ivec2(row, info[" + n + "].y), 0).r : 1e38;\n"
           "    on = dx < 1e37;\n"
           "    q.x -= dx;\n";
    if (l.covers && !l.rows)
      s += "    {\n";
    else
      s += "    vec4 r = rect[" + n + "];\n"
           "    if (on && q.x >= r.x && q.x < r.z && q.y >= r.y && q.y < r.w) {\n";
    s += "      vec2 texel = (q - map[" + n + "].xy) * texscale[" + n + "].xy + map[" + n + "].zw;\n";
    std::string fetch;
    if (l.copied == 1)
      fetch = "copied(ivec2(floor(texel)))";
    else if (l.copied == 2)
      fetch = "copiedlinear(texel)";
    else if (l.wholepixel)
      fetch = "texelFetch(tex[" + n + "], ivec2(texel), 0)";
    else if (l.grid > 0)
      fetch = "mean(tex[" + n + "], texel, texscale[" + n + "].zw, " + std::to_string(l.grid) + ")";
    else
      fetch = "textureLod(tex[" + n + "], texel * texscale[" + n + "].zw, 0.0)";
    s += "      vec4 c = colour[" + n + "] * " + fetch + ";\n"
         "      if (!(alphatest && c.a < 0.5 / 255.0)) blend(c, " +
         blends[l.blend >= 0 && l.blend <= 9 ? l.blend : 1] + ");\n"
         "    }\n  }\n";
  }
  s += R"(  outcolor = S;
  outfactor = F;
}
)";
  return s;
}

const char* const canvascopyshader = R"(#version 330 core
in vec2 fuv;
uniform sampler2D tex;
uniform bool squarealpha;
out vec4 outcolor;
void main() {
  vec4 c = texture(tex, fuv);
  outcolor = vec4(c.rgb * c.a, squarealpha ? c.a * c.a : c.a);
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

}  // namespace qv
