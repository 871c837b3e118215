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
// (p - map.xy) * scale.xy + map.zw, scale.zw being one over the texture's
// size. info: the blend key, the row of the row shift table (-1: none), and the
// side of the tap grid of a box reduction (0: one plain sample), and whether
// the layer samples the copy of a target laid over itself (1 point sampled,
// 2 filtered).
std::string layerfragmentshader() {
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
uniform int count;
uniform bool alphatest;
uniform bool known;
uniform vec4 knowndest;
uniform float flipheight;
// A target laid over itself: the destination starts as its picture, and
// layers marked (info.w) sample the copy of its copyarea that a 1:1 normal
// blend into a cleared target holds.
uniform bool usebase;
uniform sampler2D base;
uniform ivec2 basesize;
uniform bvec2 baseclamp;
uniform vec4 copyarea;
layout(location = 0, index = 0) out vec4 outcolor;
layout(location = 0, index = 1) out vec4 outfactor;

vec4 S;
vec4 F;

// One blend in turn: destination' = s x sf + destination x df.
void blend(vec4 s, int key) {
  vec4 sf, df;
  if (key == 2) { sf = vec4(0.0); df = vec4(1.0 - s.a); }
  else if (key == 3) { sf = vec4(s.a); df = vec4(1.0); }
  else if (key == 4) { sf = vec4(0.0); df = s; }
  else if (key == 5) { sf = vec4(0.0); df = vec4(1.0) - s; }
  else if (key == 6) { sf = s; df = vec4(1.0) - s; }
  else if (key == 7) { sf = s; df = vec4(1.0); }
  else if (key == 9) { sf = vec4(vec3(s.a), 0.0); df = vec4(vec3(1.0 - s.a), 1.0); }
  else { sf = vec4(s.a); df = vec4(1.0 - s.a); }
  S = clamp(s * sf + df * S, 0.0, 1.0);
  F = df * F;
  // A known destination is stored after each blend, as the blender would.
  if (known) S = floor(S * 255.0 + 0.5) / 255.0;
}

vec4 fetch(sampler2D t, vec2 texel, vec2 inv, int grid) {
  if (grid < 1) return textureLod(t, texel * inv, 0.0);
  // The mean of a block of 2 grid x 2 grid texels: each linear tap is the
  // mean of a 2 x 2 block of it.
  vec4 sum = vec4(0.0);
  for (int j = 0; j < grid; ++j)
    for (int i = 0; i < grid; ++i) {
      vec2 at = texel + vec2(float(2 * i + 1 - grid), float(2 * j + 1 - grid));
      sum += textureLod(t, at * inv, 0.0);
    }
  return sum / float(grid * grid);
}

vec4 copied(ivec2 i) {
  if ((baseclamp.x && (i.x < 0 || i.x >= basesize.x)) ||
      (baseclamp.y && (i.y < 0 || i.y >= basesize.y)))
    return vec4(0.0);
  i = ((i % basesize) + basesize) % basesize;
  vec2 c = vec2(i) + 0.5;
  if (c.x < copyarea.x || c.x >= copyarea.z || c.y < copyarea.y || c.y >= copyarea.w)
    return vec4(0.0);
  vec4 t = texelFetch(base, i, 0);
  return floor(vec4(t.rgb * t.a, t.a * t.a) * 255.0 + 0.5) / 255.0;
}

vec4 fetchcopied(vec2 texel, bool linear) {
  if (!linear) return copied(ivec2(floor(texel)));
  vec2 q = texel - 0.5;
  vec2 f = fract(q);
  ivec2 i = ivec2(floor(q));
  return mix(mix(copied(i), copied(i + ivec2(1, 0)), f.x),
             mix(copied(i + ivec2(0, 1)), copied(i + ivec2(1, 1)), f.x), f.y);
}

void main() {
  vec2 p = vec2(gl_FragCoord.x, flipheight > 0.0 ? flipheight - gl_FragCoord.y : gl_FragCoord.y);
  S = usebase ? texelFetch(base, ivec2(p), 0) : known ? knowndest : vec4(0.0);
  F = known ? vec4(0.0) : vec4(1.0);
)";
  for (int i = 0; i < layerprogramlayers; ++i) {
    const std::string n = std::to_string(i);
    s += "  if (count > " + n + ") {\n"
         "    vec2 q = p;\n"
         "    bool on = true;\n"
         "    if (info[" + n + "].y >= 0) {\n"
         "      int row = int(p.y);\n"
         "      float dx = row < rowcount ? texelFetch(rowshifts, ivec2(row, info[" + n + "].y), 0).r : 1e38;\n"
         "      on = dx < 1e37;\n"
         "      q.x -= dx;\n"
         "    }\n"
         "    vec4 r = rect[" + n + "];\n"
         "    if (on && q.x >= r.x && q.x < r.z && q.y >= r.y && q.y < r.w) {\n"
         "      vec2 texel = (q - map[" + n + "].xy) * texscale[" + n + "].xy + map[" + n + "].zw;\n"
         "      vec4 c = colour[" + n + "] * (info[" + n + "].w > 0 ? fetchcopied(texel, info[" + n + "].w > 1)\n"
         "                                     : fetch(tex[" + n + "], texel, texscale[" + n + "].zw, info[" + n + "].z));\n"
         "      if (!(alphatest && c.a < 0.5 / 255.0)) blend(c, info[" + n + "].x);\n"
         "    }\n"
         "  }\n";
  }
  s += R"(  outcolor = S;
  outfactor = F;
}
)";
  return s;
}

}  // namespace qv
