// The baseline of the animated-frame figure: a plain OpenGL 3.3 program in an
// SDL window that draws the pictures the player draws in the demo's garden
// (recorded from the player's own frame tick, see gardenframes.h: every layer,
// object, character, snowflake and interface shape of each frame, from the
// game's images) with the canvas's shaders, blend factors and filtering
// rules, in the fewest passes that picture needs: at the game's own size
// straight into the window; at any other size into one game-size picture,
// then one scaled copy into the window (filtered) and black bars beside it.
// A surface is cleared only when its first draw does not cover it. Draws in
// a row with the same texture, blend, filtering and alpha test share one draw
// call. 50 frames a second, each presented, the recorded frames in turn.
//   animbaseline FRAMES WIDTH HEIGHT FULLSCREEN COUNT [SHOT]
// FRAMES is the folder gardenframes.h writes. After COUNT frames it ends;
// SHOT names a file for the first frame's window ("WIDTH HEIGHT\n", then RGBA
// rows from the top).
#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "glquads.h"
#include "platform/glcanvasparts.h"
#include "platform/glshaders.h"

namespace {

using Vertex = qv::figure::QuadVertex;
using qv::PointF;
using qv::Quad;

// One recorded draw. source is in texture pixels and dest is in surface pixels, with corners in
// quad order. colors holds one ARGB value per corner, and blend is the recorded code that blendkey
// maps.
struct Draw {
  int image = -1;  // -1: untextured
  bool antialias = false, mipmapping = false, alphatest = true;
  int blend = 1;
  Quad source{}, dest{};
  std::uint32_t colors[4] = {};
};

// The GL texture name and its pixel size, which turn source pixel coordinates into 0..1 texture
// coordinates.
struct Texture {
  GLuint id = 0;
  int width = 1, height = 1;
};

// fail exits with status 1; a wrong argument count returns 2 from main instead.
[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "animbaseline: %s\n", why.c_str());
  std::exit(1);
}

// A "frame" line starts a new frame. A "t" line gives an image, antialias, mipmapping, alphatest,
// blend, four source points, four dest points and four colours; an "f" line is the same without
// the image and the source. Any other line, including a blank one, or a draw before the first
// frame, stops the program. A missing file reads as no frames.
std::vector<std::vector<Draw>> readframes(const std::string& folder) {
  std::ifstream in(folder + "/frames.txt");
  std::vector<std::vector<Draw>> frames;
  for (std::string line; std::getline(in, line);) {
    std::istringstream f(line);
    std::string kind;
    f >> kind;
    if (kind == "frame") {
      frames.emplace_back();
      continue;
    }
    if (frames.empty() || (kind != "t" && kind != "f")) fail("frames.txt cannot be read");
    Draw d;
    if (kind == "t") f >> d.image;
    f >> d.antialias >> d.mipmapping >> d.alphatest >> d.blend;
    if (kind == "t")
      for (PointF& p : d.source) f >> p.x >> p.y;
    for (PointF& p : d.dest) f >> p.x >> p.y;
    for (std::uint32_t& c : d.colors) f >> c;
    if (!f) fail("frames.txt cannot be read");
    frames.back().push_back(d);
  }
  if (frames.empty()) fail("frames.txt holds no frame");
  return frames;
}

// A .raw file holds the width and height, one separator byte, then width*height*4 RGBA bytes.
Texture loadtexture(const std::string& folder, int image) {
  Texture t;
  std::ifstream in(folder + "/" + std::to_string(image) + ".raw", std::ios::binary);
  in >> t.width >> t.height;
  in.get();
  // Negative sizes are clamped to 0 so the buffer size cannot wrap; the check below then rejects
  // them.
  std::vector<char> pixels(static_cast<std::size_t>(std::max(t.width, 0)) *
                           static_cast<std::size_t>(std::max(t.height, 0)) * 4);
  in.read(pixels.data(), static_cast<std::streamsize>(pixels.size()));
  if (!in || t.width <= 0 || t.height <= 0) fail(std::to_string(image) + ".raw cannot be read");
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               pixels.data());
  // Mipmaps are built for every texture so that either mipmap sampler can be bound to it.
  glGenerateMipmap(GL_TEXTURE_2D);
  return t;
}

// Every program shares the canvas vertex shader with the given fragment shader. Its tex sampler
// reads unit 0, and it is left in use.
GLuint program(const char* fragment) {
  const GLuint p = glCreateProgram();
  glAttachShader(p, qv::figure::compileshader(GL_VERTEX_SHADER, qv::canvasvertexshader));
  glAttachShader(p, qv::figure::compileshader(GL_FRAGMENT_SHADER, fragment));
  glLinkProgram(p);
  glUseProgram(p);
  glUniform1i(glGetUniformLocation(p, "tex"), 0);
  return p;
}

// The pixel-to-clip mapping of a surface w x h; the window's rows run from the top.
void mapping(GLuint p, int w, int h, bool window) {
  glUseProgram(p);
  // For a 640 x 400 window, x 0 maps to -1 and x 640 to +1, while y 0 maps to +1 (the top) and y
  // 400 to -1. Off the window, y 0 maps to -1, so row 0 lands in the texture's first row.
  glUniform2f(glGetUniformLocation(p, "scale"), 2.0f / static_cast<float>(w),
              (window ? -2.0f : 2.0f) / static_cast<float>(h));
  glUniform2f(glGetUniformLocation(p, "offset"), -1.0f, window ? 1.0f : -1.0f);
}

float length(PointF a, PointF b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Drawn 1:1 on whole pixels, as the canvas copies without filtering.
bool wholepixelcopy(const Draw& d) {
  const Quad& q = d.dest;
  const Quad& s = d.source;
  // Both conditions must hold. First, the dest edges must be axis-aligned in corner order. Second,
  // every dest corner must equal its source corner shifted by the same whole-number offset. For
  // example, source (0,0)-(32,32) drawn at (10,20)-(42,52) qualifies, but a shift of 10.5 does
  // not.
  const bool upright = q[0].y == q[1].y && q[1].x == q[2].x && q[2].y == q[3].y && q[3].x == q[0].x;
  const float dx = q[0].x - s[0].x, dy = q[0].y - s[0].y;
  bool same = true;
  for (int i = 0; i < 4; ++i) same = same && q[i].x - s[i].x == dx && q[i].y - s[i].y == dy;
  return upright && same && dx == std::floor(dx) && dy == std::floor(dy);
}

// The 0.999 margin keeps rounding on an equal-size draw from counting as shrunk. A 64-pixel edge
// drawn 63.95 wide is not minified (the limit is 63.936), but one drawn 32 wide is.
bool minified(const Draw& d) {
  return length(d.dest[0], d.dest[1]) < length(d.source[0], d.source[1]) * 0.999f ||
         length(d.dest[0], d.dest[3]) < length(d.source[0], d.source[3]) * 0.999f;
}

// Each corner must lie at or beyond its own surface corner, in the order top-left, top-right,
// bottom-right, bottom-left. A rotated or partial quad gives false.
bool covers(const Quad& q, int w, int h) {
  return q[0].x <= 0 && q[0].y <= 0 && q[1].x >= static_cast<float>(w) && q[1].y <= 0 &&
         q[2].x >= static_cast<float>(w) && q[2].y >= static_cast<float>(h) && q[3].x <= 0 &&
         q[3].y >= static_cast<float>(h);
}

void quad(std::vector<Vertex>& out, const Quad& q, const Quad& uv, const std::uint32_t* argb,
          bool textured) {
  // Each quad becomes two triangles, corners 0-1-2 and 0-2-3. Each vertex gets its corner's ARGB
  // colour reordered to RGBA bytes, plus a flag that is 1 for textured draws.
  static constexpr int order[] = {0, 1, 2, 0, 2, 3};
  for (int k : order) {
    const std::uint32_t c = argb[k];
    out.push_back({q[k].x, q[k].y, uv[k].x, uv[k].y,
                   {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                    static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 24)},
                   textured ? 1.0f : 0.0f});
  }
}

// The draws of one frame onto the bound surface, w x h.
class Drawer {
 public:
  // The textures map is held by reference, so it must outlive the Drawer; the four sampler names
  // are copied.
  Drawer(GLuint general, GLuint samplers[2][2], std::map<int, Texture>& textures, GLuint white)
      : general_(general), textures_(textures), white_(white) {
    for (int a = 0; a < 2; ++a)
      for (int m = 0; m < 2; ++m) samplers_[a][m] = samplers[a][m];
  }

  // Consecutive draws with an equal Key go into one vertex batch. When the key changes, the
  // previous batch is flushed under the old key before key_ is updated.
  void frame(const std::vector<Draw>& draws, int w, int h, bool window, std::uint32_t background) {
    mapping(general_, w, h, window);
    glUniform1i(glGetUniformLocation(general_, "source"), 0);
    // A first draw over the whole surface in the normal blend replaces what
    // is there, which then needs no clear (the canvas does the same).
    const bool replacing = !draws.empty() && covers(draws.front().dest, w, h) &&
                           qv::glparts::blendkey(draws.front().blend) == qv::beNormal;
    if (!replacing) {
      // Only the alpha of the background is kept, with RGB at zero: 0xFF000000 clears to opaque
      // black and 0 clears to fully transparent.
      const float a = static_cast<float>(background >> 24) / 255.0f;
      glClearColor(0, 0, 0, a);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    for (const Draw& d : draws) {
      // at() throws for an image that was not loaded; main loads every image that any frame names
      // before drawing.
      const Texture* t = d.image >= 0 ? &textures_.at(d.image) : nullptr;
      const bool copy = t && wholepixelcopy(d);
      const int linear = !copy && d.antialias ? 1 : 0;
      // Whole-pixel copies use nearest filtering and no mipmaps, whatever their flags say.
      // Untextured draws never take the mipmap sampler.
      const int mips = !copy && t && d.mipmapping && minified(d) ? 1 : 0;
      const bool first = &d == &draws.front();
      // Untextured draws share the white texture, so they batch with each other. A replacing first
      // draw has alpha test off and the replace flag set, so it always forms its own batch.
      const Key key{t ? t->id : white_, qv::glparts::blendkey(d.blend), linear, mips,
                    d.alphatest && !(first && replacing), first && replacing};
      // The initial key_ has blend -1, which no draw's key matches. The first flush finds no
      // vertices and returns.
      if (!(key == key_)) flush();
      key_ = key;
      Quad uv{};
      // Pixel coordinates are divided by the texture size; source x 32 on a 64-wide texture
      // becomes 0.5. Untextured draws keep all UVs at zero.
      if (t)
        for (int i = 0; i < 4; ++i)
          uv[i] = {d.source[i].x / static_cast<float>(t->width),
                   d.source[i].y / static_cast<float>(t->height)};
      quad(vertices_, d.dest, uv, d.colors, t != nullptr);
    }
    // This draws the last batch, which no key change has flushed.
    flush();
  }

 private:
  struct Key {
    GLuint texture = 0;
    int blend = -1, linear = 0, mips = 0;
    bool alphatest = true;
    bool replace = false;
    bool operator==(const Key&) const = default;
  };

  // The alphatest uniform goes to the current program, which is general_ because of the mapping
  // call in frame. The vertices are uploaded into the bound array buffer and then cleared for the
  // next batch.
  void flush() {
    if (vertices_.empty()) return;
    // Replacing writes the source colour times its alpha, and the source alpha itself, discarding
    // whatever the surface held.
    const qv::glparts::BlendFactors f = key_.replace
                                            ? qv::glparts::BlendFactors{GL_SRC_ALPHA, GL_ZERO, GL_ONE, GL_ZERO}
                                            : qv::glparts::blendtable[key_.blend];
    glBlendFuncSeparate(f.source, f.dest, f.alphasource, f.alphadest);
    glUniform1i(glGetUniformLocation(general_, "alphatest"), key_.alphatest ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, key_.texture);
    glBindSampler(0, samplers_[key_.linear][key_.mips]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    vertices_.clear();
  }

  GLuint general_;
  GLuint samplers_[2][2];
  std::map<int, Texture>& textures_;
  GLuint white_;
  Key key_;
  std::vector<Vertex> vertices_;
};

// glReadPixels returns rows from the bottom, so they are written from h-1 down to give top-first
// rows after the "W H" header. It reads framebuffer 0, which both drawing paths have bound by the
// time it is called.
void writeshot(const std::string& file, int w, int h) {
  std::vector<unsigned char> rows(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  std::ofstream out(file, std::ios::binary);
  out << w << ' ' << h << '\n';
  for (int y = h - 1; y >= 0; --y)
    out.write(reinterpret_cast<const char*>(rows.data()) + static_cast<std::ptrdiff_t>(y) * w * 4,
              static_cast<std::streamsize>(w) * 4);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6 && argc != 7) {
    std::fprintf(stderr, "usage: animbaseline FRAMES WIDTH HEIGHT FULLSCREEN COUNT [SHOT]\n");
    return 2;
  }
  const std::string folder = argv[1];
  // atoi gives 0 for text that is not a number. Any nonzero FULLSCREEN means full screen.
  const int w = std::atoi(argv[2]), h = std::atoi(argv[3]);
  const bool fullscreen = std::atoi(argv[4]) != 0;
  const int count = std::atoi(argv[5]);
  const std::string shot = argc == 7 ? argv[6] : "";
  // The frames are read before SDL starts, so a bad folder fails before a window opens.
  const std::vector<std::vector<Draw>> frames = readframes(folder);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) fail(SDL_GetError());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window =
      SDL_CreateWindow("animbaseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                       SDL_WINDOW_OPENGL | (fullscreen ? SDL_WINDOW_FULLSCREEN : 0));
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) fail(SDL_GetError());
  // Swap interval 0 turns V-Sync off, so only the sleep below paces the frames.
  SDL_GL_SetSwapInterval(0);
  // general draws the recorded quads and the bars; copy draws the scaled picture.
  const GLuint general = program(qv::canvasfragmentshader);
  const GLuint copy = program(qv::canvasopaquecopyshader);
  GLuint vao = 0, vbo = 0;
  qv::figure::bindquadvertices(vao, vbo);

  // The game's size, as the recorder's screen was.
  int gamew = 0, gameh = 0;
  std::map<int, Texture> textures;
  // Each image number is loaded once, after the context exists and before the frame loop.
  for (const auto& f : frames)
    for (const Draw& d : f)
      if (d.image >= 0 && !textures.count(d.image)) textures[d.image] = loadtexture(folder, d.image);
  {
    std::ifstream in(folder + "/screen.txt");
    in >> gamew >> gameh;
    if (!in || gamew <= 0 || gameh <= 0) fail("screen.txt cannot be read");
  }
  // A 1x1 opaque white texture stands in for untextured draws and the bars. It has no mipmaps,
  // which is why untextured draws never pick a mipmap sampler.
  GLuint white = 0;
  const std::uint8_t opaque[4] = {255, 255, 255, 255};
  glGenTextures(1, &white);
  glBindTexture(GL_TEXTURE_2D, white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, opaque);

  // The sampler index [linear][mips] matches the Key fields. All four repeat at the edges, and a
  // mipmap sampler without linear filtering picks the nearest level and texel.
  GLuint samplers[2][2];
  for (int linear = 0; linear < 2; ++linear)
    for (int mips = 0; mips < 2; ++mips) {
      GLuint& s = samplers[linear][mips];
      glGenSamplers(1, &s);
      glSamplerParameteri(s, GL_TEXTURE_WRAP_S, GL_REPEAT);
      glSamplerParameteri(s, GL_TEXTURE_WRAP_T, GL_REPEAT);
      glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
      glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER,
                          mips ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                               : (linear ? GL_LINEAR : GL_NEAREST));
    }
  Drawer drawer(general, samplers, textures, white);

  int ww = w, wh = h;
  // The drawable size can differ from the size asked for, for instance in full screen; ww and wh
  // keep w and h if it is not reported.
  SDL_GL_GetDrawableSize(window, &ww, &wh);
  // The picture's place: as large as fits, the game's shape kept.
  const double s = std::min(static_cast<double>(ww) / gamew, static_cast<double>(wh) / gameh);
  const int vw = static_cast<int>(std::lround(gamew * s)), vh = static_cast<int>(std::lround(gameh * s));
  const int vl = ww / 2 - vw / 2, vt = wh / 2 - vh / 2;
  // The single-pass path is used only when the window is exactly the game's size. Any scaling,
  // even without bars, takes the picture route.
  const bool straight = vw == ww && vh == wh && vw == gamew && vh == gameh;

  GLuint picture = 0, fbo = 0, scaled = 0;
  // A game-size texture becomes the picture's framebuffer, read back with linear filtering and
  // clamped edges for the scaled copy.
  if (!straight) {
    glGenTextures(1, &picture);
    glBindTexture(GL_TEXTURE_2D, picture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, gamew, gameh, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture, 0);
    glGenSamplers(1, &scaled);
    glSamplerParameteri(scaled, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(scaled, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(scaled, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(scaled, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  // Blending stays on for every draw except the scaled copy.
  glEnable(GL_BLEND);

  using Clock = std::chrono::steady_clock;
  // next advances 20 ms per frame from the start. A late frame makes sleep_until return at once,
  // so later frames catch up toward 50 a second.
  auto next = Clock::now();
  std::vector<Vertex> v;
  const std::uint32_t white4[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  const std::uint32_t black4[4] = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};
  auto rect = [](float l, float t, float r, float b) {
    return Quad{PointF{l, t}, PointF{r, t}, PointF{r, b}, PointF{l, b}};
  };
  for (int frame = 0; frame < count; ++frame) {
    // The recorded frames repeat in order; with 100 recorded and COUNT 500, each is drawn five
    // times.
    const std::vector<Draw>& draws = frames[static_cast<std::size_t>(frame) % frames.size()];
    if (straight) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glViewport(0, 0, ww, wh);
      drawer.frame(draws, ww, wh, true, 0xFF000000u);
    } else {
      glBindFramebuffer(GL_FRAMEBUFFER, fbo);
      glViewport(0, 0, gamew, gameh);
      drawer.frame(draws, gamew, gameh, false, 0);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glViewport(0, 0, ww, wh);
      // With blending off, the copy writes the picture's pixels, alpha included, as they are.
      glDisable(GL_BLEND);
      mapping(copy, ww, wh, true);
      glBindTexture(GL_TEXTURE_2D, picture);
      glBindSampler(0, scaled);
      v.clear();
      // Texture row 0 is the picture's top row.
      quad(v, rect(static_cast<float>(vl), static_cast<float>(vt), static_cast<float>(vl + vw),
                   static_cast<float>(vt + vh)),
           rect(0, 0, 1, 1), white4, true);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(),
                   GL_STREAM_DRAW);
      glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
      glEnable(GL_BLEND);
      // The bars beside the picture, black.
      v.clear();
      // Bars are added only where there is a margin. With vl 96, only the left and right bars are
      // drawn.
      if (vl > 0) {
        quad(v, rect(0, 0, static_cast<float>(vl), static_cast<float>(wh)), rect(0, 0, 1, 1), black4, false);
        quad(v, rect(static_cast<float>(vl + vw), 0, static_cast<float>(ww), static_cast<float>(wh)),
             rect(0, 0, 1, 1), black4, false);
      }
      if (vt > 0) {
        quad(v, rect(0, 0, static_cast<float>(ww), static_cast<float>(vt)), rect(0, 0, 1, 1), black4, false);
        quad(v, rect(0, static_cast<float>(vt + vh), static_cast<float>(ww), static_cast<float>(wh)),
             rect(0, 0, 1, 1), black4, false);
      }
      if (!v.empty()) {
        // The bars use the general program mapped for the window, the normal alpha blend, and no
        // bound sampler.
        mapping(general, ww, wh, true);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindSampler(0, 0);
        glBindTexture(GL_TEXTURE_2D, white);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
      }
    }
    // The shot is read from the back buffer after the first frame is drawn and before the swap.
    if (frame == 0 && !shot.empty()) writeshot(shot, ww, wh);
    SDL_GL_SwapWindow(window);
    SDL_Event e;
    // Pending events are drained and ignored.
    while (SDL_PollEvent(&e)) {
    }
    next += std::chrono::milliseconds(20);
    std::this_thread::sleep_until(next);
  }
  // glFinish waits for all queued GL work before the context is deleted.
  glFinish();
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
