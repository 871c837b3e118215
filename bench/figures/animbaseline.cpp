// The baseline of the animated-frame figure: a plain OpenGL 3.3 program in an
// SDL window that draws the demo garden's game-size picture every frame, as
// a player that knows its scene beforehand would, with the canvas's shaders:
// into one game-size framebuffer the sky and the garden in the room's light,
// the door, well and bush, 149 falling snowflakes added, the task bar over
// it; then one scaled copy into the window (the plain copy program, filtered
// when scaled) and black bars beside it. 50 frames a second, each presented.
//   animbaseline PICTURES WIDTH HEIGHT FULLSCREEN FRAMES
// PICTURES holds NAME.raw files ("WIDTH HEIGHT\n", then RGBA rows). After 50
// frames it counts FRAMES more and prints
//   frames SECONDS MAIN DRIVER
// the process's processor seconds over them (all threads), its main
// thread's and the driver's threads'.
#include <SDL.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "glquads.h"
#include "platform/glshaders.h"
#include "threadtimes.h"

namespace {

constexpr int gamew = 640, gameh = 400;
constexpr int warmup = 50;
constexpr int flakes = 149;

using Vertex = qv::figure::QuadVertex;

struct Picture {
  GLuint texture = 0;
  int width = 0, height = 0;
};

GLuint program(const char* fragment) {
  const GLuint p = glCreateProgram();
  glAttachShader(p, qv::figure::compileshader(GL_VERTEX_SHADER, qv::canvasvertexshader));
  glAttachShader(p, qv::figure::compileshader(GL_FRAGMENT_SHADER, fragment));
  glLinkProgram(p);
  glUseProgram(p);
  glUniform1i(glGetUniformLocation(p, "tex"), 0);
  return p;
}

void mapping(GLuint p, int w, int h, bool window) {
  glUseProgram(p);
  glUniform2f(glGetUniformLocation(p, "scale"), 2.0f / static_cast<float>(w),
              (window ? -2.0f : 2.0f) / static_cast<float>(h));
  glUniform2f(glGetUniformLocation(p, "offset"), -1.0f, window ? 1.0f : -1.0f);
}

Picture load(const std::string& folder, const std::string& name) {
  Picture p;
  std::ifstream in(folder + "/" + name + ".raw", std::ios::binary);
  in >> p.width >> p.height;
  in.get();
  std::vector<char> pixels(static_cast<std::size_t>(p.width) * p.height * 4);
  in.read(pixels.data(), static_cast<std::streamsize>(pixels.size()));
  if (!in || p.width <= 0 || p.height <= 0) {
    std::fprintf(stderr, "animbaseline: %s.raw cannot be read\n", name.c_str());
    std::exit(1);
  }
  glGenTextures(1, &p.texture);
  glBindTexture(GL_TEXTURE_2D, p.texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               pixels.data());
  return p;
}

// The quad (l, t)-(r, b) showing the texels (u0, v0)-(u1, v1) of a w x h texture.
void quad(std::vector<Vertex>& out, float l, float t, float r, float b, float u0, float v0, float u1,
          float v1, int w, int h, std::uint32_t argb, bool textured = true) {
  const std::uint8_t c[4] = {static_cast<std::uint8_t>(argb >> 16),
                             static_cast<std::uint8_t>(argb >> 8), static_cast<std::uint8_t>(argb),
                             static_cast<std::uint8_t>(argb >> 24)};
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const Vertex corners[4] = {{l, t, u0 / fw, v0 / fh, {c[0], c[1], c[2], c[3]}, textured ? 1.0f : 0.0f},
                             {r, t, u1 / fw, v0 / fh, {c[0], c[1], c[2], c[3]}, textured ? 1.0f : 0.0f},
                             {r, b, u1 / fw, v1 / fh, {c[0], c[1], c[2], c[3]}, textured ? 1.0f : 0.0f},
                             {l, b, u0 / fw, v1 / fh, {c[0], c[1], c[2], c[3]}, textured ? 1.0f : 0.0f}};
  for (int k : {0, 1, 2, 0, 2, 3}) out.push_back(corners[k]);
}

void draw(const std::vector<Vertex>& v, GLuint texture) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
}

// The whole picture drawn at game size into the bound framebuffer.
void drawgame(GLuint general, const Picture* p, int frame) {
  enum { sky, garden, door, well, bush, taskbar, snow };
  const std::uint32_t light = 0xFFC8CDFFu;  // the room's light 200;205;255
  const float scroll = static_cast<float>(frame % 320);
  glUseProgram(general);
  glUniform1i(glGetUniformLocation(general, "source"), 0);
  glUniform1i(glGetUniformLocation(general, "alphatest"), 1);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  std::vector<Vertex> v;
  auto image = [&](int k, float x, float y, std::uint32_t colour) {
    v.clear();
    quad(v, x, y, x + static_cast<float>(p[k].width), y + static_cast<float>(p[k].height), 0, 0,
         static_cast<float>(p[k].width), static_cast<float>(p[k].height), p[k].width, p[k].height,
         colour);
    draw(v, p[k].texture);
  };
  // The sky moves at half the garden's speed.
  image(sky, -scroll / 2, 0, light);
  image(garden, -scroll, 0, light);
  image(door, 702 - scroll, 152, light);
  image(well, 430 - scroll, 240, light);
  image(bush, -scroll, 290, light);
  // The snow, added in one batch.
  v.clear();
  for (int i = 0; i < flakes; ++i) {
    const float x = static_cast<float>((i * 97 + frame * (1 + i % 3)) % gamew);
    const float y = static_cast<float>((i * 61 + frame * (2 + i % 4)) % gameh);
    quad(v, x, y, x + 3, y + 3, 0, 0, 3, 3, 3, 3, 0xFFFFFFFFu);
  }
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  draw(v, p[snow].texture);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  image(taskbar, 0, static_cast<float>(gameh - p[taskbar].height), 0xFFFFFFFFu);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: animbaseline PICTURES WIDTH HEIGHT FULLSCREEN FRAMES\n");
    return 2;
  }
  const std::string folder = argv[1];
  const int w = std::atoi(argv[2]), h = std::atoi(argv[3]);
  const bool fullscreen = std::atoi(argv[4]) != 0;
  const int frames = std::atoi(argv[5]);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "animbaseline: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window =
      SDL_CreateWindow("animbaseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                       SDL_WINDOW_OPENGL | (fullscreen ? SDL_WINDOW_FULLSCREEN : 0));
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "animbaseline: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(0);
  const GLuint general = program(qv::canvasfragmentshader);
  const GLuint copy = program(qv::canvasopaquecopyshader);

  GLuint vao = 0, vbo = 0;
  qv::figure::bindquadvertices(vao, vbo);

  Picture pictures[7];
  const char* names[7] = {"nightsky", "garden", "door_closed", "well", "bush", "taskbar", "snowflake"};
  for (int k = 0; k < 7; ++k) pictures[k] = load(folder, names[k]);

  // The game-size picture.
  GLuint scene = 0, fbo = 0;
  glGenTextures(1, &scene);
  glBindTexture(GL_TEXTURE_2D, scene);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, gamew, gameh, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene, 0);
  glEnable(GL_BLEND);

  int ww = w, wh = h;
  SDL_GL_GetDrawableSize(window, &ww, &wh);
  // The picture's place: as large as fits, the game's shape kept.
  const double s = std::min(static_cast<double>(ww) / gamew, static_cast<double>(wh) / gameh);
  const int vw = static_cast<int>(std::lround(gamew * s)), vh = static_cast<int>(std::lround(gameh * s));
  const int vl = ww / 2 - vw / 2, vt = wh / 2 - vh / 2;
  const bool scaled = vw != gamew || vh != gameh;
  GLuint sampler = 0;
  glGenSamplers(1, &sampler);
  glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, scaled ? GL_LINEAR : GL_NEAREST);
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, scaled ? GL_LINEAR : GL_NEAREST);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  using Clock = std::chrono::steady_clock;
  auto next = Clock::now();
  qv::figure::ThreadTimes start;
  std::vector<Vertex> v;
  for (int frame = 0; frame < warmup + frames; ++frame) {
    if (frame == warmup) start = qv::figure::threadtimes(getpid());
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, gamew, gameh);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    mapping(general, gamew, gameh, false);
    glBindSampler(0, 0);
    drawgame(general, pictures, frame);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, ww, wh);
    glDisable(GL_BLEND);
    mapping(copy, ww, wh, true);
    glBindSampler(0, sampler);
    v.clear();
    quad(v, static_cast<float>(vl), static_cast<float>(vt), static_cast<float>(vl + vw),
         static_cast<float>(vt + vh), 0, 0, gamew, gameh, gamew, gameh, 0xFFFFFFFFu);
    draw(v, scene);
    glBindSampler(0, 0);
    glEnable(GL_BLEND);
    // The bars beside the picture, black.
    if (vl > 0 || vt > 0) {
      mapping(general, ww, wh, true);
      v.clear();
      if (vl > 0) {
        quad(v, 0, 0, static_cast<float>(vl), static_cast<float>(wh), 0, 0, 1, 1, 1, 1, 0xFF000000u, false);
        quad(v, static_cast<float>(vl + vw), 0, static_cast<float>(ww), static_cast<float>(wh), 0, 0, 1,
             1, 1, 1, 0xFF000000u, false);
      }
      if (vt > 0) {
        quad(v, 0, 0, static_cast<float>(ww), static_cast<float>(vt), 0, 0, 1, 1, 1, 1, 0xFF000000u, false);
        quad(v, 0, static_cast<float>(vt + vh), static_cast<float>(ww), static_cast<float>(wh), 0, 0, 1,
             1, 1, 1, 0xFF000000u, false);
      }
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      draw(v, pictures[0].texture);
    }
    SDL_GL_SwapWindow(window);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    next += std::chrono::milliseconds(20);
    std::this_thread::sleep_until(next);
  }
  glFinish();
  const qv::figure::ThreadTimes used = qv::figure::threadtimes(getpid()) - start;
  std::printf("%d %.6f %.6f %.6f\n", frames, used.total(), used.main, used.driver);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
