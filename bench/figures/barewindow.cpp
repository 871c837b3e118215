// The baseline of the player-memory figure: an SDL window of the given size
// with an OpenGL 3.3 core context drawing textured quads with the canvas's
// shader, and nothing else of the player. It draws a few frames, writes
// "ready" and goes on drawing until its input ends.
//   barewindow WIDTH HEIGHT
#include <SDL.h>
#include <epoxy/gl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "glquads.h"
#include "platform/glshaders.h"

namespace {

using Vertex = qv::figure::QuadVertex;

// Polls standard input without waiting. It returns true only when input is readable and a one-byte
// read gives end of input or an error. When no input is pending it returns false. When a byte is
// pending, it consumes that one byte and returns false, so each call eats at most one byte of any
// text written to it.
bool inputended() {
  pollfd p{0, POLLIN, 0};
  if (poll(&p, 1, 0) <= 0) return false;
  char c;
  return read(0, &c, 1) <= 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: barewindow WIDTH HEIGHT\n");
    return 2;
  }
  const int w = std::atoi(argv[1]), h = std::atoi(argv[2]);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "barewindow: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The window stays hidden; the context and its drawing exist all the same.
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                        h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  // A context is asked for only when the window exists, so either failure reaches the same
  // SDL_GetError report.
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "barewindow: %s\n", SDL_GetError());
    return 1;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, qv::figure::compileshader(GL_VERTEX_SHADER, qv::canvasvertexshader));
  glAttachShader(program, qv::figure::compileshader(GL_FRAGMENT_SHADER, qv::canvasfragmentshader));
  glLinkProgram(program);
  glUseProgram(program);
  glUniform2f(glGetUniformLocation(program, "scale"), 2.0f / static_cast<float>(w),
              -2.0f / static_cast<float>(h));
  glUniform2f(glGetUniformLocation(program, "offset"), -1.0f, 1.0f);
  glUniform1i(glGetUniformLocation(program, "alphatest"), 1);

  GLuint vao = 0, vbo = 0, texture = 0;
  qv::figure::bindquadvertices(vao, vbo);

  // A 64 x 64 RGBA texture: 16384 bytes, each i*7 kept modulo 256 (byte 40 holds 280 - 256 = 24).
  constexpr int side = 64;
  std::vector<std::uint8_t> pixels(side * side * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Setting the minifying filter to linear avoids the default mipmapped filter, which would leave
  // this single-level texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  std::vector<Vertex> quads;
  // Sixteen quads of w/4 by h/4 step diagonally by w/16 and h/16, in integer pixels. With w =
  // 1280, quad 15 spans 1200 to 1520, so the last ones reach past the window's edge.
  for (int i = 0; i < 16; ++i) {
    const float l = static_cast<float>(i * w / 16), t = static_cast<float>(i * h / 16);
    const float r = l + static_cast<float>(w / 4), b = t + static_cast<float>(h / 4);
    const Vertex c[4] = {{l, t, 0, 0, {255, 255, 255, 255}, 1},
                         {r, t, 1, 0, {255, 255, 255, 255}, 1},
                         {r, b, 1, 1, {255, 255, 255, 255}, 1},
                         {l, b, 0, 1, {255, 255, 255, 255}, 1}};
    // Two triangles per quad give six vertices each, 96 in all.
    for (int k : {0, 1, 2, 0, 2, 3}) quads.push_back(c[k]);
  }
  // Uploads into whatever buffer is bound to GL_ARRAY_BUFFER at this point.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(Vertex)),
               quads.data(), GL_STATIC_DRAW);

  for (long frame = 0;; ++frame) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads.size()));
    SDL_GL_SwapWindow(window);
    // After the 31st frame, glFinish waits for the device, so "ready" is printed only once those
    // frames are done.
    if (frame == 30) {
      glFinish();
      std::printf("ready\n");
      std::fflush(stdout);
    }
    // Only after "ready" does each frame check the input and pause 5 ms.
    if (frame > 30) {
      if (inputended()) break;
      SDL_Delay(5);
    }
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
