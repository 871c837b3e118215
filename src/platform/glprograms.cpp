// The canvas's programs: linked from the shader sources, with their uniforms.
#include "platform/glcanvasparts.h"

namespace qv {

namespace {

GLuint compile(GLenum kind, const char* source, std::string& error) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string("shader: ") + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// A program of the two shaders; 0 and the reason in error when it cannot be made.
GLuint link(const char* vertexsource, const char* fragmentsource, std::string& error) {
  const GLuint vs = compile(GL_VERTEX_SHADER, vertexsource, error);
  if (!vs) return 0;
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentsource, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string("shader program: ") + log;
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace

// Links a fragment shader with the canvas's vertex shader into p and looks
// up its uniforms; the general program is in use again after.
bool GlState::linkprogram(Program& p, const char* fragmentsource, std::string& error) {
  p.id = link(canvasvertexshader, fragmentsource, error);
  p.failed = p.id == 0;
  if (p.failed) return false;
  glUseProgram(p.id);
  p.scale = glGetUniformLocation(p.id, "scale");
  p.offset = glGetUniformLocation(p.id, "offset");
  p.alphatest = glGetUniformLocation(p.id, "alphatest");
  p.source = glGetUniformLocation(p.id, "source");
  p.premultiplied = glGetUniformLocation(p.id, "premultiplied");
  glUniform1i(glGetUniformLocation(p.id, "tex"), 0);
  glUseProgram(general.id);
  return true;
}

// The programs of the opaque copy and of the reductions, which most games
// never draw with, are linked when first needed; the draw goes the general
// way when one cannot be.
bool GlState::linkedwhenneeded(Program& p, const char* fragmentsource) {
  if (p.id || p.failed) return p.id != 0;
  std::string error;
  return linkprogram(p, fragmentsource, error);
}

bool GlState::havereductionprogram(int grid) {
  Program& r = reductionfor(grid);
  return r.id || (!r.failed && linkedwhenneeded(r, canvasreductionshader(grid).c_str()));
}

// Uses p with the pixel-to-clip mapping (sx, sy, ox, oy).
void GlState::useprogram(const Program& p, float sx, float sy, float ox, float oy) {
  glUseProgram(p.id);
  glUniform2f(p.scale, sx, sy);
  glUniform2f(p.offset, ox, oy);
}

}  // namespace qv
