// The canvas on OpenGL 3.3 core.
#include "platform/glcanvas.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <vector>

#include "platform/glshaders.h"
#include "platform/wuline.h"

namespace qv {

namespace {

struct Vertex {
  float x, y;
  float u, v;
  std::uint8_t rgba[4];
  float textured;  // 1: colour x texture, 0: colour alone
};

constexpr std::size_t batchvertices = 6 * 8192;

// The vertex buffer is a ring of this many batches, made once: each batch is
// written after the last one into storage no draw still reads (each half is
// fenced when left and waited for when entered again), so the driver never
// gives new storage for a batch.
constexpr std::size_t ringbatches = 4;
constexpr std::size_t ringvertices = ringbatches * batchvertices;

struct BlendFactors {
  GLenum source, dest;
  GLenum alphasource, alphadest;
  bool operator==(const BlendFactors&) const = default;
};

// By blend number; see the Blend enum. Targets hold colour times alpha, and
// their alpha is how much of what lies below a target drawn over it (see
// shown) covers: a layer over the surface covers what the layer covers
// (normal, source colour), adds or scales light and covers nothing more (add,
// multiply), or darkens and clears it (shadow, eraser). Where a target is
// opaque it stays so, and drawing into it equals drawing into the window.
constexpr BlendFactors blendtable[] = {
    {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},   // 0 unknown
    {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},   // 1 normal
    {GL_ZERO, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA},       // 2 shadow
    {GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE},                                  // 3 add
    {GL_ZERO, GL_SRC_COLOR, GL_ZERO, GL_ONE},                                 // 4 multiply
    {GL_ZERO, GL_ONE_MINUS_SRC_COLOR, GL_ZERO, GL_ONE},                       // 5 inverse multiply
    {GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},   // 6 source colour
    {GL_SRC_COLOR, GL_ONE, GL_ZERO, GL_ONE},                                  // 7 source colour add
    {GL_ZERO, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA},       // 8 eraser
    {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE},                  // 9 keep alpha
};

// How the programs take a texel (their uniform source): as a straight colour,
// as colour times alpha kept so (the blend then takes the source colour as it
// is where it would scale it by its alpha), or made straight.
enum SourceKind : int { straightsource = 0, premultipliedsource = 1, unpremultipliedsource = 2 };

// The blend numbers that use the source colour itself, not scaled by alpha.
bool usessourcecolour(int key) {
  return key == beMultiply || key == beInvMultiply || key == beSrcColor || key == beSrcColorAdd;
}

// Blend numbers with the same factors share one key, so they share a batch.
int blendkey(int blend) {
  if (blend == beUnknown || blend < 0 || blend > beKeepAlpha) return beNormal;
  if (blend == beEraser) return beShadow;
  return blend;
}

void tobytes(std::uint32_t argb, std::uint8_t out[4]) {
  out[0] = static_cast<std::uint8_t>(argb >> 16);
  out[1] = static_cast<std::uint8_t>(argb >> 8);
  out[2] = static_cast<std::uint8_t>(argb);
  out[3] = static_cast<std::uint8_t>(argb >> 24);
}

std::uint32_t lerpcolor(std::uint32_t a, std::uint32_t b, float t) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const float ca = static_cast<float>((a >> shift) & 0xFF);
    const float cb = static_cast<float>((b >> shift) & 0xFF);
    const float c = std::clamp(std::nearbyint(ca + (cb - ca) * t), 0.0f, 255.0f);
    out |= static_cast<std::uint32_t>(c) << shift;
  }
  return out;
}

// The colour at (fx, fy) in 0..1 of a rectangle with the corner colours c.
std::uint32_t bilinear(const Colors4& c, float fx, float fy) {
  return lerpcolor(lerpcolor(c[0], c[1], fx), lerpcolor(c[3], c[2], fx), fy);
}

std::uint32_t withalpha(std::uint32_t argb, float factor) {
  const float a = std::clamp(std::nearbyint(static_cast<float>(argb >> 24) * factor), 0.0f, 255.0f);
  return (argb & 0xFFFFFFu) | static_cast<std::uint32_t>(a) << 24;
}

bool finite(const Quad& q) {
  for (const PointF& p : q)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  return true;
}

float length(PointF a, PointF b) { return std::hypot(b.x - a.x, b.y - a.y); }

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

// A linked program and its uniforms (-1 where its shaders have none).
struct Program {
  GLuint id = 0;
  GLint scale = -1, offset = -1, alphatest = -1, source = -1, premultiplied = -1;
  bool failed = false;  // linking was tried and did not work
};

// The corners of a quad in the order of its two triangles.
constexpr int quadorder[6] = {0, 1, 2, 0, 2, 3};

// Texture coordinates that stay within the texture, where clamping to its
// edge and repeating it sample alike at texel centres.
bool withintexture(const Quad& uv) {
  for (const PointF& p : uv)
    if (p.x < 0 || p.x > 1 || p.y < 0 || p.y > 1) return false;
  return true;
}

// Whole pixels from the top left of a surface, right and bottom excluded.
struct PixelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
  long long area() const { return empty() ? 0 : static_cast<long long>(right - left) * (bottom - top); }
  bool contains(const PixelRect& r) const {
    return r.left >= left && r.top >= top && r.right <= right && r.bottom <= bottom;
  }
};

PixelRect unite(const PixelRect& a, const PixelRect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// The pixels a quad can touch, with a pixel to spare on every side, within
// the surface of w x h pixels.
PixelRect touched(const Quad& q, int w, int h) {
  float l = q[0].x, t = q[0].y, r = q[0].x, b = q[0].y;
  for (const PointF& p : q) {
    l = std::min(l, p.x), t = std::min(t, p.y);
    r = std::max(r, p.x), b = std::max(b, p.y);
  }
  auto clampto = [](float v, int hi) {
    return static_cast<int>(std::clamp(v, -1.0f, static_cast<float>(hi) + 1.0f));
  };
  return intersect({clampto(std::floor(l) - 1, w), clampto(std::floor(t) - 1, h),
                    clampto(std::ceil(r) + 1, w), clampto(std::ceil(b) + 1, h)},
                   {0, 0, w, h});
}

// Where a surface may hold anything but transparent black: a few rectangles,
// merged when there would be more.
class DrawnArea {
 public:
  void clear() { rects_.clear(); }
  void whole(int w, int h) { rects_.assign(1, PixelRect{0, 0, w, h}); }
  const std::vector<PixelRect>& rects() const { return rects_; }
  long long area() const {
    long long a = 0;
    for (const PixelRect& r : rects_) a += r.area();
    return a;
  }
  void add(const PixelRect& r) {
    if (r.empty()) return;
    for (const PixelRect& have : rects_)
      if (have.contains(r)) return;
    std::erase_if(rects_, [&](const PixelRect& have) { return r.contains(have); });
    if (rects_.size() < maxrects) {
      rects_.push_back(r);
      return;
    }
    // Into the rectangle that grows least by it.
    std::size_t best = 0;
    long long growth = -1;
    for (std::size_t i = 0; i < rects_.size(); ++i) {
      const long long g = unite(rects_[i], r).area() - rects_[i].area();
      if (growth < 0 || g < growth) best = i, growth = g;
    }
    const PixelRect merged = unite(rects_[best], r);
    rects_.erase(rects_.begin() + static_cast<long>(best));
    add(merged);
  }

 private:
  static constexpr std::size_t maxrects = 16;
  std::vector<PixelRect> rects_;
};

bool whole(float v) { return std::floor(v) == v; }

// An upright rectangle with whole-pixel corners in the corner order of a Quad.
bool wholepixelrect(const Quad& q) {
  for (const PointF& p : q)
    if (!whole(p.x) || !whole(p.y)) return false;
  return q[0].y == q[1].y && q[1].x == q[2].x && q[2].y == q[3].y && q[3].x == q[0].x &&
         q[0].x < q[1].x && q[0].y < q[3].y;
}

// dest is source moved by whole pixels: every pixel centre samples one texel
// centre, so any filter gives that texel.
bool wholepixelcopy(const Quad& dest, const Quad& source) {
  if (!wholepixelrect(source)) return false;
  const float dx = dest[0].x - source[0].x, dy = dest[0].y - source[0].y;
  if (!whole(dx) || !whole(dy)) return false;
  for (std::size_t i = 0; i < 4; ++i)
    if (dest[i].x - source[i].x != dx || dest[i].y - source[i].y != dy) return false;
  return true;
}

// A reduction by 2, 4 or 8 onto whole pixels, each the mean of a whole block of
// the source: half the block's side (0: none).
int reductiongrid(const Quad& dest, const Quad& source) {
  auto upright = [](const Quad& q) {
    return q[0].y == q[1].y && q[1].x == q[2].x && q[2].y == q[3].y && q[3].x == q[0].x &&
           q[0].x < q[1].x && q[0].y < q[3].y;
  };
  if (!upright(dest) || !upright(source) || !whole(dest[0].x) || !whole(dest[0].y)) return 0;
  const float by = (source[1].x - source[0].x) / (dest[1].x - dest[0].x);
  if (by != 2 && by != 4 && by != 8) return 0;
  if ((source[3].y - source[0].y) / (dest[3].y - dest[0].y) != by) return 0;
  if (std::fmod(source[0].x, by) != 0 || std::fmod(source[0].y, by) != 0) return 0;
  return static_cast<int>(by) / 2;
}

// dest is an upright rectangle covering the whole of a w x h surface.
bool covers(const Quad& dest, int w, int h) {
  return dest[0].y == dest[1].y && dest[1].x == dest[2].x && dest[2].y == dest[3].y &&
         dest[3].x == dest[0].x && dest[0].x <= 0 && dest[0].y <= 0 &&
         dest[2].x >= static_cast<float>(w) && dest[2].y >= static_cast<float>(h);
}

// Stored target sides are whole multiples of this (up to the target's side), so
// that the first mip-map levels average the same pixels as a square target's.
constexpr int storagestep = 32;

int storedside(int held, int side) {
  const int rounded = (std::clamp(held, 1, side) + storagestep - 1) / storagestep * storagestep;
  return std::min(rounded, side);
}

// A batch that replaces what it covers: drawing over a surface cleared to
// transparent black (or, in the window, opaque black) gives the source
// colour times its alpha, and its alpha.
constexpr int replaceblend = -1;
// The same for a whole-pixel copy in white: the copy program draws it with
// blending off, so the device reads nothing of the surface.
constexpr int copyblend = -2;
// A whole-pixel copy of an opaque texture within its edges: its texels as they
// are, which a driver can copy row by row.
constexpr int opaquecopyblend = -3;

bool replacing(int key) {
  return key == replaceblend || key == copyblend || key == opaquecopyblend;
}

}  // namespace

// A texture the canvas samples; targets also have a framebuffer object.
struct GlTexture {
  GLuint id = 0;
  int width = 0;
  int height = 0;
  bool mipsvalid = false;
  // Beyond a stored side smaller than the target's side, sampling reads transparent black.
  bool clampx = false;
  bool clampy = false;
  bool opaque = false;  // every alpha is 255
  bool bluefirst = false;  // a stream's bytes are blue, green, red, alpha
  bool premultiplied = false;  // a target's: colour times alpha
};

struct GlTarget {
  int side = 0;
  int width = 0;  // stored pixels, at most side
  int height = 0;
  bool failed = false;  // storage could not be made: drawing into it does nothing
  GLuint fbo = 0;
  GlTexture texture;
  DrawnArea drawn;
  bool clearpending = false;  // cleared to transparent black, not yet done on the device
  std::function<void(Canvas&)> filler;  // draws the content when first used
};

struct GlUpload {
  GlTexture texture;
};

struct GlState {
  GlCanvas* canvas = nullptr;
  ImageList* images = nullptr;
  int windowwidth = 0;
  int windowheight = 0;
  std::string description;

  Program general;  // in use whenever no batch is being drawn
  Program copy;
  Program opaque;
  std::array<Program, 3> reductions;  // by grid 1, 2 and 4
  Program& reductionfor(int grid) {
    return reductions[grid == 1 ? 0 : grid == 2 ? 1 : 2];
  }
  // The pixel-to-clip mapping of the surface drawn into.
  float scale[2] = {}, offset[2] = {};
  GLuint vao = 0, vbo = 0;
  std::size_t ringused = 0;  // vertices written into the ring's storage
  GLsync halfdone[2] = {};  // each half's draws, fenced when the ring left it

  // What the draws used, for drawcounts.
  GlCanvas::DrawCounts counts;
  struct DrawState {
    GLuint texture = 0, sampler = 0, program = 0;
    BlendFactors blend{};
    bool blending = true;
    bool operator==(const DrawState&) const = default;
  } lastdraw;
  void countdraw(const DrawState& now) {
    ++counts.draws;
    counts.statechanges += (now.texture != lastdraw.texture) + (now.sampler != lastdraw.sampler) +
                           (now.program != lastdraw.program) + (now.blending != lastdraw.blending) +
                           (now.blending && !(now.blend == lastdraw.blend));
    lastdraw = now;
  }
  GLuint samplers[2][2][2][2] = {};  // [linear][mip-mapped][clamped x][clamped y]
  GLuint edgesampler = 0;  // nearest, clamped to the edge: what a driver copies as it is
  GlTexture white;
  GlTexture blank;  // one transparent black texel

  // Deques, so the batch's texture pointer survives new entries.
  std::deque<GlTarget> targets;
  std::deque<GlUpload> uploads;  // by image index
  std::deque<GlTexture> streams;

  bool antialias = true;
  bool mipmapping = false;
  bool alphatest = true;

  // Where drawing goes: -1 the window, a target index, or nowhere.
  int surface = -1;
  bool discard = false;
  // The window was cleared to a black background not yet put there.
  bool windowclearpending = false;
  std::uint32_t windowbackground = 0;

  // The texture chosen by useimage/usetarget and its source corners.
  TextureRef texture;
  Quad source{};

  // The batch: vertices waiting for one draw call, and the state they share.
  std::vector<Vertex> batch;
  GlTexture* batchtexture = nullptr;
  bool batchtextured = false;
  int batchblend = beNormal;
  bool batchmips = false;
  int batchgrid = 0;  // a reduction's (see reductiongrid), drawn without mip-maps
  bool batchnearest = false;  // whole-pixel copies: the cheaper filter gives the same
  GLenum batchmode = GL_TRIANGLES;  // pixels go as points: far cheaper than two triangles

  ~GlState() {
    for (GlTarget& t : targets) {
      if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
      if (t.texture.id) glDeleteTextures(1, &t.texture.id);
    }
    for (GlUpload& u : uploads)
      if (u.texture.id) glDeleteTextures(1, &u.texture.id);
    for (GlTexture& t : streams)
      if (t.id) glDeleteTextures(1, &t.id);
    if (white.id) glDeleteTextures(1, &white.id);
    if (blank.id) glDeleteTextures(1, &blank.id);
    for (auto& a : samplers)
      for (auto& b : a)
        for (auto& c : b)
          for (GLuint s : c)
            if (s) glDeleteSamplers(1, &s);
    for (GLsync f : halfdone)
      if (f) glDeleteSync(f);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
    for (const Program* p : {&general, &copy, &opaque})
      if (p->id) glDeleteProgram(p->id);
    for (const Program& r : reductions)
      if (r.id) glDeleteProgram(r.id);
    if (edgesampler) glDeleteSamplers(1, &edgesampler);
  }

  bool validtarget(int t) const { return t >= 0 && t < static_cast<int>(targets.size()); }
  bool validstream(int t) const { return t >= 0 && t < static_cast<int>(streams.size()); }

  // Links a fragment shader with the canvas's vertex shader into p and looks
  // up its uniforms; the general program is in use again after.
  bool linkprogram(Program& p, const char* fragmentsource, std::string& error) {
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
  bool linkedwhenneeded(Program& p, const char* fragmentsource) {
    if (p.id || p.failed) return p.id != 0;
    std::string error;
    return linkprogram(p, fragmentsource, error);
  }
  bool haveopaqueprogram() { return linkedwhenneeded(opaque, canvasopaquecopyshader); }
  bool havereductionprogram(int grid) {
    Program& r = reductionfor(grid);
    return r.id || (!r.failed && linkedwhenneeded(r, canvasreductionshader(grid).c_str()));
  }

  // Uses p with the pixel-to-clip mapping (sx, sy, ox, oy).
  static void useprogram(const Program& p, float sx, float sy, float ox, float oy) {
    glUseProgram(p.id);
    glUniform2f(p.scale, sx, sy);
    glUniform2f(p.offset, ox, oy);
  }

  // Makes a target's storage, cleared to transparent black, when it has none.
  GlTarget* maketarget(int index) {
    if (!validtarget(index)) return nullptr;
    GlTarget& t = targets[static_cast<std::size_t>(index)];
    if (t.failed) return nullptr;
    if (t.fbo) return &t;
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint maxside = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxside);
    if (t.width > maxside || t.height > maxside) {
      t.failed = true;
      return nullptr;
    }
    glGenTextures(1, &t.texture.id);
    glBindTexture(GL_TEXTURE_2D, t.texture.id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    t.texture.width = t.width;
    t.texture.height = t.height;
    t.texture.clampx = t.width < t.side;
    t.texture.clampy = t.height < t.side;
    t.texture.premultiplied = true;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture.id, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
      glClearColor(0, 0, 0, 0);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    t.drawn.clear();
    t.clearpending = false;
    bindsurface();
    if (!complete || glGetError() != GL_NO_ERROR) {
      glDeleteFramebuffers(1, &t.fbo);
      glDeleteTextures(1, &t.texture.id);
      t.fbo = 0;
      t.texture = GlTexture{};
      t.failed = true;
      return nullptr;
    }
    return &t;
  }

  // Clears rectangles of a target to transparent black by copying the blank
  // texel over them with blending off: a scissored clear would make the
  // driver build programs of its own (some MB), where this shares the copy
  // program's. The surface drawn into is bound again after.
  void clearrects(const GlTarget& t, const std::vector<PixelRect>& rects) {
    if (rects.empty()) return;
    std::vector<Vertex> v;
    v.reserve(rects.size() * 6);
    for (const PixelRect& r : rects) {
      const Quad q = rectquad(r.left, r.top, r.right, r.bottom);
      for (int i : quadorder) {
        Vertex c{};
        c.x = q[static_cast<std::size_t>(i)].x;
        c.y = q[static_cast<std::size_t>(i)].y;
        c.u = c.v = 0.5f;
        c.textured = 1.0f;
        v.push_back(c);
      }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glViewport(0, 0, t.width, t.height);
    useprogram(copy, 2.0f / static_cast<float>(t.width), 2.0f / static_cast<float>(t.height), -1.0f,
               -1.0f);
    glUniform1i(copy.premultiplied, 1);
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, blank.id);
    glBindSampler(0, samplers[0][0][1][1]);
    glDrawArrays(GL_TRIANGLES, upload(v), static_cast<GLsizei>(v.size()));
    glEnable(GL_BLEND);
    glUseProgram(general.id);
    bindsurface();
  }

  // Puts a target's pending clear on the device: only where it was drawn,
  // unless that is most of it.
  void resolveclear(GlTarget& t) {
    if (!t.clearpending) return;
    t.clearpending = false;
    t.texture.mipsvalid = false;
    if (t.drawn.rects().empty()) return;
    if (t.drawn.area() * 2 > static_cast<long long>(t.width) * t.height) {
      glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
      glClearColor(0, 0, 0, 0);
      glClear(GL_COLOR_BUFFER_BIT);
      bindsurface();
    } else {
      clearrects(t, t.drawn.rects());
    }
    t.drawn.clear();
  }

  void resolvewindowclear() {
    if (!windowclearpending) return;
    windowclearpending = false;
    if (surface >= 0 || discard) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      clearsurface(windowbackground);
      bindsurface();
    } else {
      clearsurface(windowbackground);
    }
  }

  // Clears still pending on the surface drawn into, before anything is drawn there.
  void resolvesurface() {
    if (surface < 0)
      resolvewindowclear();
    else if (!discard)
      resolveclear(targets[static_cast<std::size_t>(surface)]);
  }

  // Frees the textures of images the list has removed since the last look.
  void dropremoved() {
    for (int id : images->takeremoved()) {
      if (id < 0 || static_cast<std::size_t>(id) >= uploads.size()) continue;
      GlUpload& u = uploads[static_cast<std::size_t>(id)];
      if (batchtexture == &u.texture) flush();
      if (u.texture.id) glDeleteTextures(1, &u.texture.id);
      u.texture = GlTexture{};
    }
  }

  // The image's texture, uploaded when it is first drawn; the list's copy of
  // the pixels is dropped then, only the size stays. Ids are never reused, so
  // an uploaded texture always shows the image of its id.
  GlTexture* imagetexture(int index) {
    dropremoved();
    if (index >= 0 && static_cast<std::size_t>(index) < uploads.size()) {
      GlUpload& u = uploads[static_cast<std::size_t>(index)];
      if (u.texture.id) return &u.texture;
    }
    ImageListEntry* entry = images->item(index);
    if (!entry || !ImageList::unpack(*entry)) return nullptr;
    Image& img = entry->image;
    if (uploads.size() <= static_cast<std::size_t>(index))
      uploads.resize(static_cast<std::size_t>(index) + 1);
    GlUpload& u = uploads[static_cast<std::size_t>(index)];
    glGenTextures(1, &u.texture.id);
    glBindTexture(GL_TEXTURE_2D, u.texture.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 img.pixels.data());
    u.texture.width = img.width;
    u.texture.height = img.height;
    u.texture.mipsvalid = false;
    PixelBytes().swap(img.pixels);
    std::vector<std::uint8_t>().swap(entry->encoded);
    return &u.texture;
  }

  GlTexture* currenttexture() {
    if (texture.kind == TextureRef::image) return imagetexture(texture.index);
    if (texture.kind == TextureRef::target) {
      fillnow(texture.index);
      GlTarget* t = maketarget(texture.index);
      if (!t) return nullptr;
      resolveclear(*t);
      return &t->texture;
    }
    if (texture.kind == TextureRef::stream && validstream(texture.index)) {
      GlTexture& t = streams[static_cast<std::size_t>(texture.index)];
      return t.id ? &t : nullptr;
    }
    return nullptr;
  }

  // Draws a target's content that waited for its first use, and goes on
  // where the drawing was.
  void fillnow(int index) {
    if (!validtarget(index) || !targets[static_cast<std::size_t>(index)].filler) return;
    auto fill = std::move(targets[static_cast<std::size_t>(index)].filler);
    targets[static_cast<std::size_t>(index)].filler = nullptr;
    flush();
    const int wassurface = surface;
    const bool wasdiscard = discard;
    const TextureRef wastexture = texture;
    const Quad wassource = source;
    canvas->begintarget(index, 0, true);
    fill(*canvas);
    flush();
    surface = wassurface;
    discard = wasdiscard;
    texture = wastexture;
    source = wassource;
    if (!discard) bindsurface();
  }

  // The stored size of the surface drawn into.
  int surfacewidth() const {
    return surface < 0 ? windowwidth : targets[static_cast<std::size_t>(surface)].width;
  }
  int surfaceheight() const {
    return surface < 0 ? windowheight : targets[static_cast<std::size_t>(surface)].height;
  }

  // Binds the current surface for drawing, with its pixel-to-clip mapping. Rows
  // of a target are stored from the top down (texture row 0 is its top row), so
  // images and targets sample alike; only the window is turned upside down.
  void bindsurface() {
    float sx, sy, ox, oy;
    if (surface < 0) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glViewport(0, 0, windowwidth, windowheight);
      sx = windowwidth > 0 ? 2.0f / static_cast<float>(windowwidth) : 0.0f;
      sy = windowheight > 0 ? -2.0f / static_cast<float>(windowheight) : 0.0f;
      ox = -1.0f;
      oy = 1.0f;
    } else {
      const GlTarget& t = targets[static_cast<std::size_t>(surface)];
      glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
      glViewport(0, 0, t.width, t.height);
      sx = 2.0f / static_cast<float>(t.width);
      sy = 2.0f / static_cast<float>(t.height);
      ox = oy = -1.0f;
    }
    scale[0] = sx, scale[1] = sy, offset[0] = ox, offset[1] = oy;
    glUniform2f(general.scale, sx, sy);
    glUniform2f(general.offset, ox, oy);
  }

  // A target holds the colour times its alpha.
  void clearsurface(std::uint32_t background) {
    const float a = static_cast<float>(background >> 24) / 255.0f;
    const float scaled = surface >= 0 ? a : 1.0f;
    glClearColor(static_cast<float>((background >> 16) & 0xFF) / 255.0f * scaled,
                 static_cast<float>((background >> 8) & 0xFF) / 255.0f * scaled,
                 static_cast<float>(background & 0xFF) / 255.0f * scaled, a);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  // Writes vertices (at most a batch) into the ring; the index of the first.
  GLint upload(const std::vector<Vertex>& v) {
    constexpr std::size_t half = ringvertices / 2;
    std::size_t at = ringused;
    if (at + v.size() > ringvertices) {
      at = 0;
      enterhalf(0);
    } else if (at <= half && at + v.size() > half) {
      enterhalf(1);
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const std::size_t bytes = v.size() * sizeof(Vertex);
    void* into = glMapBufferRange(GL_ARRAY_BUFFER, static_cast<GLintptr>(at * sizeof(Vertex)),
                                  static_cast<GLsizeiptr>(bytes),
                                  GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT |
                                      GL_MAP_INVALIDATE_RANGE_BIT);
    if (into) {
      std::memcpy(into, v.data(), bytes);
      glUnmapBuffer(GL_ARRAY_BUFFER);
    }
    ringused = at + v.size();
    return static_cast<GLint>(at);
  }

  // The ring goes on into half h: the other half's draws are fenced, and
  // those that read h before are waited for.
  void enterhalf(std::size_t h) {
    GLsync& left = halfdone[h ^ 1];
    if (left) glDeleteSync(left);
    left = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    GLsync& entered = halfdone[h];
    if (entered) {
      glClientWaitSync(entered, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64{1000000000});
      glDeleteSync(entered);
      entered = nullptr;
    }
  }

  void flush() {
    if (batch.empty()) return;
    GlTexture* tex = batchtextured ? batchtexture : &white;
    const bool reduction = batchgrid > 0 && batchtextured;
    const bool ownprogram = batchblend == copyblend || batchblend == opaquecopyblend;
    const Program& used = batchblend == copyblend         ? copy
                          : batchblend == opaquecopyblend ? opaque
                          : reduction                     ? reductionfor(batchgrid)
                                                          : general;
    if (&used != &general) useprogram(used, scale[0], scale[1], offset[0], offset[1]);
    const bool premultiplied = batchtextured && tex->premultiplied;
    SourceKind kind = straightsource;
    if (premultiplied)
      kind = !replacing(batchblend) && usessourcecolour(batchblend) ? unpremultipliedsource
                                                                    : premultipliedsource;
    DrawState state;
    state.program = used.id;
    state.texture = tex->id;
    state.blending = !ownprogram;
    if (ownprogram) {
      if (batchblend == copyblend) glUniform1i(copy.premultiplied, premultiplied ? 1 : 0);
      glDisable(GL_BLEND);
    } else {
      BlendFactors f = batchblend == replaceblend
                           ? BlendFactors{GL_SRC_ALPHA, GL_ZERO, GL_ONE, GL_ZERO}
                           : blendtable[batchblend];
      if (kind == premultipliedsource && f.source == GL_SRC_ALPHA) f.source = GL_ONE;
      glBlendFuncSeparate(f.source, f.dest, f.alphasource, f.alphadest);
      glUniform1i(used.source, kind);
      state.blend = f;
    }
    glBindTexture(GL_TEXTURE_2D, tex->id);
    if (batchmips && !tex->mipsvalid) {
      glGenerateMipmap(GL_TEXTURE_2D);
      tex->mipsvalid = true;
    }
    const bool linear = antialias && !batchnearest;
    if (batchblend == opaquecopyblend)
      state.sampler = edgesampler;
    else if (reduction)
      state.sampler = samplers[1][0][tex->clampx ? 1 : 0][tex->clampy ? 1 : 0];
    else
      state.sampler = samplers[linear ? 1 : 0][batchmips ? 1 : 0][tex->clampx ? 1 : 0]
                              [tex->clampy ? 1 : 0];
    glBindSampler(0, state.sampler);
    countdraw(state);
    if (!ownprogram) glUniform1i(used.alphatest, alphatest && !replacing(batchblend) ? 1 : 0);
    glDrawArrays(batchmode, upload(batch), static_cast<GLsizei>(batch.size()));
    if (ownprogram) glEnable(GL_BLEND);
    if (&used != &general) glUseProgram(general.id);
    batch.clear();
    if (surface >= 0) targets[static_cast<std::size_t>(surface)].texture.mipsvalid = false;
  }

  // Room in the batch for n vertices drawn with this state; a change of state
  // hands the batch over first. tex nullptr: untextured, any texture will do.
  void prepare(std::size_t n, GlTexture* tex, int blend, bool mips, bool nearest = false,
               GLenum mode = GL_TRIANGLES, int grid = 0) {
    const int key = replacing(blend) ? blend : blendkey(blend);
    if (!batch.empty()) {
      bool same = key == batchblend && mode == batchmode;
      if (tex && batchtextured &&
          (tex != batchtexture || mips != batchmips || nearest != batchnearest ||
           grid != batchgrid))
        same = false;
      if (!same || batch.size() + n > batchvertices) flush();
    }
    if (batch.empty()) batchtextured = false;
    batchblend = key;
    batchmode = mode;
    if (tex) {
      batchtexture = tex;
      batchmips = mips;
      batchnearest = nearest;
      batchgrid = grid;
      batchtextured = true;
    }
  }

  // Whether the quad can stand for the pending clear of the surface drawn
  // into, which is then done: in the window it must cover all of it; in a
  // target most of it, and what was drawn outside it is cleared.
  bool replaces(const Quad& q) {
    if (surface < 0) {
      if (!covers(q, windowwidth, windowheight)) return false;
      windowclearpending = false;
      return true;
    }
    GlTarget& t = targets[static_cast<std::size_t>(surface)];
    if (!(q[0].y == q[1].y && q[1].x == q[2].x && q[2].y == q[3].y && q[3].x == q[0].x &&
          q[0].x <= 0 && q[0].y <= 0))
      return false;
    // The whole pixels the quad covers (pixel centres inside it).
    auto edge = [](float v, int limit) {
      return static_cast<int>(std::clamp(std::ceil(v - 0.5f), 0.0f, static_cast<float>(limit)));
    };
    const PixelRect covered{0, 0, edge(q[2].x, t.width), edge(q[2].y, t.height)};
    if (covered.area() * 2 < static_cast<long long>(t.width) * t.height) return false;
    std::vector<PixelRect> rest;
    for (const PixelRect& r : t.drawn.rects()) {
      if (covered.contains(r)) continue;
      rest.push_back({r.left, r.top, r.right, std::min(r.bottom, covered.top)});
      rest.push_back({r.left, std::max(r.top, covered.bottom), r.right, r.bottom});
      const int top = std::max(r.top, covered.top), bottom = std::min(r.bottom, covered.bottom);
      rest.push_back({r.left, top, std::min(r.right, covered.left), bottom});
      rest.push_back({std::max(r.left, covered.right), top, r.right, bottom});
    }
    std::erase_if(rest, [](const PixelRect& r) { return r.empty(); });
    clearrects(t, rest);
    t.clearpending = false;
    t.texture.mipsvalid = false;
    t.drawn.clear();
    return true;
  }

  // What a draw may have touched in the target drawn into.
  void markdrawn(const PixelRect& r) {
    if (surface >= 0) targets[static_cast<std::size_t>(surface)].drawn.add(r);
  }

  void quad(const Quad& q, const Colors4& c, const Quad* uv, GlTexture* tex, int blend,
            bool mips, bool nearest = false, int grid = 0) {
    if (discard || !finite(q)) return;
    // The first texture drawn over all of a surface just cleared to black needs
    // no clear first: it replaces what is there.
    const bool pending = surface < 0 ? windowclearpending
                                     : targets[static_cast<std::size_t>(surface)].clearpending;
    if (pending && uv && blendkey(blend) == beNormal && replaces(q)) {
      const bool white = std::all_of(c.begin(), c.end(),
                                     [](std::uint32_t v) { return v == 0xFFFFFFFFu; });
      const bool opaque = tex && tex->opaque && withintexture(*uv) && haveopaqueprogram();
      blend = nearest && !mips && white ? (opaque ? opaquecopyblend : copyblend) : replaceblend;
    } else {
      resolvesurface();
    }
    markdrawn(touched(q, surfacewidth(), surfaceheight()));
    prepare(6, tex, blend, mips, nearest, GL_TRIANGLES, grid);
    for (int i : quadorder) {
      Vertex v{};
      v.x = q[static_cast<std::size_t>(i)].x;
      v.y = q[static_cast<std::size_t>(i)].y;
      if (uv) {
        v.u = (*uv)[static_cast<std::size_t>(i)].x;
        v.v = (*uv)[static_cast<std::size_t>(i)].y;
        v.textured = 1.0f;
      }
      tobytes(c[static_cast<std::size_t>(i)], v.rgba);
      batch.push_back(v);
    }
  }

  void rect(float left, float top, float width, float height, const Colors4& c, int blend) {
    quad(boundsquad(left, top, width, height), c, nullptr, nullptr, blend, false);
  }

  // One pixel: the pixel whose centre lies in the square from `at` to at + (1, 1).
  void pixel(float x, float y, std::uint32_t color, int blend) {
    if (discard || !std::isfinite(x) || !std::isfinite(y)) return;
    resolvesurface();
    markdrawn(touched(rectquad(x, y, x + 1, y + 1), surfacewidth(), surfaceheight()));
    prepare(1, nullptr, blend, false, false, GL_POINTS);
    Vertex v{};
    v.x = x + 0.5f;
    v.y = y + 0.5f;
    tobytes(color, v.rgba);
    batch.push_back(v);
  }

  int surfaceside() const {
    if (surface < 0) return std::max(windowwidth, windowheight);
    return targets[static_cast<std::size_t>(surface)].side;
  }
};
std::unique_ptr<GlCanvas> GlCanvas::create(ImageList& images, int windowwidth,
                                           int windowheight, std::string& error) {
  if (epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 is not available";
    return nullptr;
  }
  auto s = std::make_unique<GlState>();
  s->images = &images;
  s->windowwidth = std::max(windowwidth, 0);
  s->windowheight = std::max(windowheight, 0);
  s->description = std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
                   " (" + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ")";

  if (!s->linkprogram(s->general, canvasfragmentshader, error)) return nullptr;
  if (!s->linkprogram(s->copy, canvascopyshader, error)) return nullptr;

  glGenVertexArrays(1, &s->vao);
  glBindVertexArray(s->vao);
  glGenBuffers(1, &s->vbo);
  glBindBuffer(GL_ARRAY_BUFFER, s->vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ringvertices * sizeof(Vertex)), nullptr,
               GL_STREAM_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, rgba)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, textured)));

  // Clamped axes read the border, transparent black by default.
  for (int linear = 0; linear < 2; ++linear)
    for (int mips = 0; mips < 2; ++mips)
      for (int cx = 0; cx < 2; ++cx)
        for (int cy = 0; cy < 2; ++cy) {
          GLuint& sampler = s->samplers[linear][mips][cx][cy];
          glGenSamplers(1, &sampler);
          glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, cx ? GL_CLAMP_TO_BORDER : GL_REPEAT);
          glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, cy ? GL_CLAMP_TO_BORDER : GL_REPEAT);
          glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
          const GLint minfilter = mips ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                                       : (linear ? GL_LINEAR : GL_NEAREST);
          glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minfilter);
        }
  glGenSamplers(1, &s->edgesampler);
  glSamplerParameteri(s->edgesampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(s->edgesampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(s->edgesampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glSamplerParameteri(s->edgesampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);

  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &s->white.id);
  glBindTexture(GL_TEXTURE_2D, s->white.id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  s->white.width = s->white.height = 1;
  s->white.mipsvalid = true;
  const std::uint8_t blank[4] = {0, 0, 0, 0};
  glGenTextures(1, &s->blank.id);
  glBindTexture(GL_TEXTURE_2D, s->blank.id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, blank);
  s->blank.width = s->blank.height = 1;

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  s->batch.reserve(batchvertices);
  s->bindsurface();
  if (glGetError() != GL_NO_ERROR) {
    error = "OpenGL reported an error while the canvas was made";
    return nullptr;
  }
  return std::unique_ptr<GlCanvas>(new GlCanvas(std::move(s)));
}

GlCanvas::GlCanvas(std::unique_ptr<GlState> state) : s_(std::move(state)) { s_->canvas = this; }

GlCanvas::~GlCanvas() = default;

std::string GlCanvas::description() const { return s_->description; }

void GlCanvas::setwindowsize(int width, int height) {
  s_->flush();
  s_->windowwidth = std::max(width, 0);
  s_->windowheight = std::max(height, 0);
  if (s_->surface < 0) s_->bindsurface();
}

int GlCanvas::windowwidth() const { return s_->windowwidth; }
int GlCanvas::windowheight() const { return s_->windowheight; }

int GlCanvas::addtargets(int count, int side, int width, int height) {
  const int first = targetcount();
  for (int i = 0; i < count; ++i) {
    GlTarget t;
    t.side = std::max(side, 1);
    t.width = storedside(width, t.side);
    t.height = storedside(height, t.side);
    s_->targets.push_back(t);
  }
  return first;
}

int GlCanvas::targetwidth(int target) const {
  return s_->validtarget(target) ? s_->targets[static_cast<std::size_t>(target)].width : 0;
}

int GlCanvas::targetheight(int target) const {
  return s_->validtarget(target) ? s_->targets[static_cast<std::size_t>(target)].height : 0;
}

int GlCanvas::targetcount() const { return static_cast<int>(s_->targets.size()); }

int GlCanvas::targetside(int target) const {
  return s_->validtarget(target) ? s_->targets[static_cast<std::size_t>(target)].side : 0;
}

GlCanvas::DrawCounts GlCanvas::drawcounts() const { return s_->counts; }

int GlCanvas::createdtargets() const {
  return static_cast<int>(std::count_if(s_->targets.begin(), s_->targets.end(),
                                        [](const GlTarget& t) { return t.fbo != 0; }));
}

// A clear to black waits for the first drawing, which may cover the whole
// surface and so make it needless; a target's clear then touches only where it
// was drawn since.
void GlCanvas::beginwindow(std::uint32_t background, bool clear) {
  s_->flush();
  s_->surface = -1;
  s_->discard = false;
  s_->bindsurface();
  if (!clear) return;
  if ((background & 0xFFFFFFu) == 0) {
    s_->windowclearpending = true;
    s_->windowbackground = background;
  } else {
    s_->windowclearpending = false;
    s_->clearsurface(background);
  }
}

void GlCanvas::fillwhenused(int target, std::function<void(Canvas&)> fill) {
  if (s_->validtarget(target)) s_->targets[static_cast<std::size_t>(target)].filler = std::move(fill);
}

void GlCanvas::swaptargets(int a, int b) {
  if (a == b || !s_->validtarget(a) || !s_->validtarget(b)) return;
  GlTarget& x = s_->targets[static_cast<std::size_t>(a)];
  GlTarget& y = s_->targets[static_cast<std::size_t>(b)];
  if (x.side != y.side || x.width != y.width || x.height != y.height) return;
  s_->flush();
  std::swap(x, y);
  // The batch is empty; its texture names a slot that now holds the other one.
  if (s_->batchtexture == &x.texture || s_->batchtexture == &y.texture) {
    s_->batchtexture = nullptr;
    s_->batchtextured = false;
  }
  if (s_->surface == a || s_->surface == b) s_->discard = true;
}

void GlCanvas::begintarget(int target, std::uint32_t background, bool clear) {
  s_->flush();
  s_->resolvewindowclear();
  if (s_->validtarget(target)) {
    if (clear)
      s_->targets[static_cast<std::size_t>(target)].filler = nullptr;
    else
      s_->fillnow(target);
  }
  GlTarget* t = s_->maketarget(target);
  if (!t) {
    s_->discard = true;
    return;
  }
  s_->surface = target;
  s_->discard = false;
  s_->bindsurface();
  if (clear) {
    t->texture.mipsvalid = false;
    if (background == 0) {
      t->clearpending = true;
    } else {
      t->clearpending = false;
      s_->clearsurface(background);
      t->drawn.whole(t->width, t->height);
    }
  }
  // A batch must never sample the surface it draws into.
  if (s_->batchtexture == &t->texture) {
    s_->batchtexture = nullptr;
    s_->batchtextured = false;
  }
}

void GlCanvas::flush() {
  s_->flush();
  if (s_->surface < 0) s_->resolvewindowclear();
}

void GlCanvas::setantialias(bool on) {
  if (on != s_->antialias) s_->flush();
  s_->antialias = on;
}
bool GlCanvas::antialias() const { return s_->antialias; }

void GlCanvas::setmipmapping(bool on) { s_->mipmapping = on; }
bool GlCanvas::mipmapping() const { return s_->mipmapping; }

void GlCanvas::setalphatest(bool on) {
  if (on != s_->alphatest) s_->flush();
  s_->alphatest = on;
}
bool GlCanvas::alphatest() const { return s_->alphatest; }

void GlCanvas::useimage(int image, const Quad& source) {
  s_->texture = TextureRef{TextureRef::image, image};
  s_->source = source;
}

void GlCanvas::usetarget(int target, const Quad& source) {
  s_->texture = TextureRef{TextureRef::target, target};
  s_->source = source;
}

int GlCanvas::addstream() {
  s_->streams.emplace_back();
  return static_cast<int>(s_->streams.size()) - 1;
}

void GlCanvas::streamupload(int stream, const Image& picture, StreamPixels pixels) {
  if (!s_->validstream(stream)) return;
  GlTexture& t = s_->streams[static_cast<std::size_t>(stream)];
  // What the batch holds was drawn with the pixels from before.
  if (s_->batchtexture == &t) s_->flush();
  const bool complete = !picture.empty() && picture.pixels.size() >=
                                                static_cast<std::size_t>(picture.width) *
                                                    static_cast<std::size_t>(picture.height) * 4;
  if (!complete) {
    if (t.id) glDeleteTextures(1, &t.id);
    t = GlTexture{};
    return;
  }
  if (!t.id) glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLenum order = pixels.bluefirst ? GL_BGRA : GL_RGBA;
  if (t.width == picture.width && t.height == picture.height && t.bluefirst == pixels.bluefirst) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, picture.width, picture.height, order,
                    GL_UNSIGNED_BYTE, picture.pixels.data());
  } else {
    // Unsized, so that the driver may store the bytes in the order they come.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture.width, picture.height, 0, order,
                 GL_UNSIGNED_BYTE, picture.pixels.data());
    t.width = picture.width;
    t.height = picture.height;
    t.bluefirst = pixels.bluefirst;
  }
  t.opaque = pixels.opaque;
  t.mipsvalid = false;
}

void GlCanvas::usestream(int stream, const Quad& source) {
  s_->texture = TextureRef{TextureRef::stream, stream};
  s_->source = source;
}

void GlCanvas::texmap(const Quad& dest, const Colors4& colors, int blend) {
  if (s_->discard || !finite(s_->source)) return;
  GlTexture* tex = s_->currenttexture();
  const bool drawsintoitself =
      s_->surface >= 0 && tex == &s_->targets[static_cast<std::size_t>(s_->surface)].texture;
  if (!tex || drawsintoitself) return;
  const Quad& src = s_->source;
  auto normalized = [&](Quad q) {
    for (PointF& p : q) {
      p.x /= static_cast<float>(tex->width);
      p.y /= static_cast<float>(tex->height);
    }
    return q;
  };
  if (wholepixelcopy(dest, src)) {
    // Drawn 1:1: no mip-maps, and of a target only what was drawn into it, as
    // the rest is transparent black, which changes nothing drawn onto (with
    // the alpha test off, multiplying is the one blend where it does).
    const bool sameeverywhere = colors[1] == colors[0] && colors[2] == colors[0] &&
                                colors[3] == colors[0];
    const bool blankchangesnothing = s_->alphatest || blendkey(blend) != beMultiply;
    if (s_->texture.kind == TextureRef::target && sameeverywhere && blankchangesnothing) {
      const GlTarget& t = s_->targets[static_cast<std::size_t>(s_->texture.index)];
      const PixelRect whole{static_cast<int>(src[0].x), static_cast<int>(src[0].y),
                            static_cast<int>(src[2].x), static_cast<int>(src[2].y)};
      if (t.drawn.area() * 4 < whole.area() * 3) {
        const float dx = dest[0].x - src[0].x, dy = dest[0].y - src[0].y;
        for (const PixelRect& r : t.drawn.rects()) {
          const PixelRect part = intersect(r, whole);
          if (part.empty()) continue;
          const Quad from = rectquad(part.left, part.top, part.right, part.bottom);
          const Quad uv = normalized(from);
          s_->quad(rectquad(part.left + dx, part.top + dy, part.right + dx, part.bottom + dy),
                   colors, &uv, tex, blend, false, true);
        }
        return;
      }
    }
    const Quad uv = normalized(src);
    s_->quad(dest, colors, &uv, tex, blend, false, true);
    return;
  }
  // Mip-maps only where the texture is drawn smaller than its source.
  const bool minified = length(dest[0], dest[1]) < length(src[0], src[1]) * 0.999f ||
                        length(dest[0], dest[3]) < length(src[0], src[3]) * 0.999f;
  const Quad uv = normalized(src);
  // A whole-block reduction averages its blocks from the texture itself, as
  // the mip-maps would hold them, without making them.
  int grid = s_->mipmapping && minified ? reductiongrid(dest, src) : 0;
  if (grid > 0 && !s_->havereductionprogram(grid)) grid = 0;
  s_->quad(dest, colors, &uv, tex, blend, s_->mipmapping && minified && grid == 0, false, grid);
}

void GlCanvas::fillrect(float left, float top, float width, float height, std::uint32_t color,
                        int blend) {
  s_->rect(left, top, width, height, colors4(color), blend);
}

void GlCanvas::fillquad(const Quad& quad, const Colors4& colors, int blend) {
  s_->quad(quad, colors, nullptr, nullptr, blend, false);
}

void GlCanvas::framerect(float left, float top, float width, float height, const Colors4& colors,
                         int blend) {
  if (!(width > 0 && height > 0)) return;
  const float right = left + width, bottom = top + height;
  // Each edge is a one-pixel strip; the corners belong to the top and bottom rows.
  auto strip = [&](float l, float t, float r, float b) {
    if (r <= l || b <= t) return;
    const Colors4 c = {bilinear(colors, (l - left) / width, (t - top) / height),
                       bilinear(colors, (r - left) / width, (t - top) / height),
                       bilinear(colors, (r - left) / width, (b - top) / height),
                       bilinear(colors, (l - left) / width, (b - top) / height)};
    s_->quad(rectquad(l, t, r, b), c, nullptr, nullptr, blend, false);
  };
  strip(left, top, right, std::min(top + 1, bottom));
  if (height > 1) strip(left, std::max(bottom - 1, top + 1), right, bottom);
  if (height > 2) {
    strip(left, top + 1, std::min(left + 1, right), bottom - 1);
    if (width > 1) strip(std::max(right - 1, left + 1), top + 1, right, bottom - 1);
  }
}

void GlCanvas::line(PointF from, PointF to, std::uint32_t fromcolor, std::uint32_t tocolor,
                    int blend) {
  const float len = length(from, to);
  if (!(len > 0) || !std::isfinite(len)) return;
  // A strip one pixel wide through the pixel centres.
  const float nx = -(to.y - from.y) / len * 0.5f, ny = (to.x - from.x) / len * 0.5f;
  const PointF a{from.x + 0.5f, from.y + 0.5f}, b{to.x + 0.5f, to.y + 0.5f};
  const Quad q = {PointF{a.x + nx, a.y + ny}, PointF{b.x + nx, b.y + ny},
                  PointF{b.x - nx, b.y - ny}, PointF{a.x - nx, a.y - ny}};
  s_->quad(q, {fromcolor, tocolor, tocolor, fromcolor}, nullptr, nullptr, blend, false);
}

void GlCanvas::wuline(PointF from, PointF to, std::uint32_t fromcolor, std::uint32_t tocolor,
                      int blend) {
  if (s_->discard) return;
  wulinepixels(from, to, static_cast<float>(s_->surfaceside()),
               [&](int x, int y, float along, float coverage) {
                 const std::uint32_t c = withalpha(lerpcolor(fromcolor, tocolor, along), coverage);
                 s_->pixel(static_cast<float>(x), static_cast<float>(y), c, blend);
               });
}

void GlCanvas::putpixel(PointF at, std::uint32_t color, int blend) {
  s_->pixel(at.x, at.y, color, blend);
}

Image GlCanvas::readwindow() {
  s_->flush();
  s_->resolvewindowclear();
  Image out(s_->windowwidth, s_->windowheight);
  if (out.empty()) return out;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
  s_->bindsurface();
  // GL counts window rows from the bottom.
  const std::size_t row = static_cast<std::size_t>(out.width) * 4;
  std::vector<std::uint8_t> tmp(row);
  for (int y = 0; y < out.height / 2; ++y) {
    std::uint8_t* a = &out.pixels[static_cast<std::size_t>(y) * row];
    std::uint8_t* b = &out.pixels[static_cast<std::size_t>(out.height - 1 - y) * row];
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  for (std::size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
  return out;
}

Image GlCanvas::readtarget(int target) {
  s_->fillnow(target);
  s_->flush();
  GlTarget* t = s_->maketarget(target);
  if (!t) {
    const int side = targetside(target);
    return Image(side, side);
  }
  s_->resolveclear(*t);
  Image stored(t->width, t->height);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, t->fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, t->width, t->height, GL_RGBA, GL_UNSIGNED_BYTE, stored.pixels.data());
  s_->bindsurface();
  // Stored as colour times alpha, read as the colour (light added where
  // nothing is covered reads as transparent black).
  for (std::size_t i = 0; i + 3 < stored.pixels.size(); i += 4) {
    const unsigned a = stored.pixels[i + 3];
    for (std::size_t c = 0; c < 3; ++c)
      stored.pixels[i + c] = static_cast<std::uint8_t>(
          a == 0 ? 0 : std::min(255u, (stored.pixels[i + c] * 255u + a / 2) / a));
  }
  if (t->width == t->side && t->height == t->side) return stored;
  // Beyond the stored area the target is transparent black.
  Image out(t->side, t->side);
  const std::size_t row = static_cast<std::size_t>(t->width) * 4;
  for (int y = 0; y < t->height; ++y)
    std::memcpy(&out.pixels[static_cast<std::size_t>(y) * t->side * 4],
                &stored.pixels[static_cast<std::size_t>(y) * row], row);
  return out;
}

}  // namespace qv
