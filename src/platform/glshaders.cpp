// The canvas's shader sources.
#include "platform/glshaders.h"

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
