// The parts of the OpenGL canvas its files share: the vertex layout, blend
// factors by blend number, the rectangles that track what a surface may hold,
// textures and targets, and the canvas's state with its jobs, each in a file of
// its own: programs (glprograms.cpp), textures and streams (gltextures.cpp),
// targets and their clears (gltargets.cpp), the batcher (glbatcher.cpp) and
// read-back (glreadback.cpp), the atlas of small images (glatlas.cpp);
// glcanvas.cpp makes the canvas and draws.
#pragma once

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/glcanvas.h"
#include "platform/glshaders.h"

namespace qv {

namespace glparts {

struct Vertex {
  float x, y;
  float u, v;
  std::uint8_t rgba[4];
  float textured;  // 1: colour x texture, 0: colour alone
};

// A batch holds up to 2048 quads: more than a busy room draws between two state
// changes, and the ring below stays near 1 MB, all of which a software driver
// keeps resident once the ring has gone round.
constexpr std::size_t batchvertices = 6 * 2048;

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
inline bool usessourcecolour(int key) {
  return key == beMultiply || key == beInvMultiply || key == beSrcColor || key == beSrcColorAdd;
}

// Blend numbers with the same factors share one key, so they share a batch.
inline int blendkey(int blend) {
  if (blend == beUnknown || blend < 0 || blend > beKeepAlpha) return beNormal;
  if (blend == beEraser) return beShadow;
  return blend;
}

inline void tobytes(std::uint32_t argb, std::uint8_t out[4]) {
  out[0] = static_cast<std::uint8_t>(argb >> 16);
  out[1] = static_cast<std::uint8_t>(argb >> 8);
  out[2] = static_cast<std::uint8_t>(argb);
  out[3] = static_cast<std::uint8_t>(argb >> 24);
}

inline bool finite(const Quad& q) {
  for (const PointF& p : q)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  return true;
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
inline bool withintexture(const Quad& uv) {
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

inline PixelRect unite(const PixelRect& a, const PixelRect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

inline PixelRect intersect(const PixelRect& a, const PixelRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// Appends the parts of r outside cut: up to four rectangles, none overlapping.
inline void subtract(const PixelRect& r, const PixelRect& cut, std::vector<PixelRect>& out) {
  const PixelRect common = intersect(r, cut);
  if (common.empty()) {
    if (!r.empty()) out.push_back(r);
    return;
  }
  for (const PixelRect& part : {PixelRect{r.left, r.top, r.right, common.top},
                                PixelRect{r.left, common.bottom, r.right, r.bottom},
                                PixelRect{r.left, common.top, common.left, common.bottom},
                                PixelRect{common.right, common.top, r.right, common.bottom}})
    if (!part.empty()) out.push_back(part);
}

// The pixels of rects in rectangles that do not overlap, so that a blended
// draw over each touches every pixel once.
inline std::vector<PixelRect> disjoint(const std::vector<PixelRect>& rects) {
  std::vector<PixelRect> out, pieces, rest;
  for (const PixelRect& r : rects) {
    pieces.assign(1, r);
    for (const PixelRect& have : out) {
      rest.clear();
      for (const PixelRect& p : pieces) subtract(p, have, rest);
      pieces.swap(rest);
    }
    out.insert(out.end(), pieces.begin(), pieces.end());
  }
  return out;
}

// The pixels a quad can touch, with a pixel to spare on every side, within
// the surface of w x h pixels.
inline PixelRect touched(const Quad& q, int w, int h) {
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

inline bool whole(float v) { return std::floor(v) == v; }

// An upright rectangle with whole-pixel corners in the corner order of a Quad.
inline bool wholepixelrect(const Quad& q) {
  for (const PointF& p : q)
    if (!whole(p.x) || !whole(p.y)) return false;
  return q[0].y == q[1].y && q[1].x == q[2].x && q[2].y == q[3].y && q[3].x == q[0].x &&
         q[0].x < q[1].x && q[0].y < q[3].y;
}

// dest is source moved by whole pixels: every pixel centre samples one texel
// centre, so any filter gives that texel.
inline bool wholepixelcopy(const Quad& dest, const Quad& source) {
  if (!wholepixelrect(source)) return false;
  const float dx = dest[0].x - source[0].x, dy = dest[0].y - source[0].y;
  if (!whole(dx) || !whole(dy)) return false;
  for (std::size_t i = 0; i < 4; ++i)
    if (dest[i].x - source[i].x != dx || dest[i].y - source[i].y != dy) return false;
  return true;
}

// A reduction by 2, 4 or 8 onto whole pixels, each the mean of a whole block of
// the source: half the block's side (0: none).
inline int reductiongrid(const Quad& dest, const Quad& source) {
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
inline bool covers(const Quad& dest, int w, int h) {
  return dest[0].y == dest[1].y && dest[1].x == dest[2].x && dest[2].y == dest[3].y &&
         dest[3].x == dest[0].x && dest[0].x <= 0 && dest[0].y <= 0 &&
         dest[2].x >= static_cast<float>(w) && dest[2].y >= static_cast<float>(h);
}

// Stored target sides are whole multiples of this (up to the target's side), so
// that the first mip-map levels average the same pixels as a square target's.
constexpr int storagestep = 32;

// The atlas: images up to this side share pages that start at the first side
// and double up to the last.
constexpr int defaultpackedside = 256;
constexpr int firstpageside = 512;
constexpr int lastpageside = 2048;
constexpr std::size_t maxpages = 4;

inline int storedside(int held, int side) {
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

// A whole-pixel copy within its edges of an opaque texture, or of a target
// (which holds colour times alpha, as the surface will): its texels as they
// are, which a driver can copy row by row.
constexpr int opaquecopyblend = -3;

// A texture that holds colour times alpha (a target) drawn in white, without
// mip-maps or a reduction, over all of a surface just cleared, but not 1:1
// (the picture scaled into a larger window): its texels, filtered as the draw
// asks, as they are, through the plain program. The general program gives the
// same values at several times the work a pixel on a software renderer, and
// this is the frame's largest draw.
constexpr int scaledcopyblend = -4;

// A whole-pixel copy in white, in the normal blend, of a texture that holds
// colour times alpha (the interface's target over the scene): its texels as
// they are, blended over the surface, through the copy program. The general
// program gives the same values at more work a pixel.
constexpr int overcopyblend = -5;

inline bool replacing(int key) {
  return key == replaceblend || key == copyblend || key == opaquecopyblend ||
         key == scaledcopyblend;
}

}  // namespace glparts

using namespace glparts;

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

// A page of the atlas: small images packed on shelves, each inside a border
// of one texel that holds what repeating the image puts beside it, so that any
// filter reads within the image's own texels as it would on a texture of its own.
struct GlAtlasPage {
  GlTexture texture;
  struct Shelf {
    int top = 0, height = 0, used = 0;  // used: texels taken from the left
  };
  std::vector<Shelf> shelves;
  int live = 0;  // images it holds; with none left, it is packed anew
};

struct GlUpload {
  GlTexture texture;  // its own; of an image in the atlas, made when first needed
  int page = -1;      // the atlas page holding it, or -1
  int x = 0, y = 0;   // its first texel there
  int width = 0, height = 0;
};

struct GlState {
  GlCanvas* canvas = nullptr;
  ImageList* images = nullptr;
  int windowwidth = 0;
  int windowheight = 0;
  std::string description;
  std::string details;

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
  GlTexture black;  // one opaque black texel: the window's clear

  // Deques, so the batch's texture pointer survives new entries.
  std::deque<GlTarget> targets;
  std::deque<GlUpload> uploads;  // by image index
  std::deque<GlAtlasPage> pages;
  int packedside = defaultpackedside;  // images up to this side go into the atlas
  GLuint copyfbo = 0;  // reads a page for a copy out of it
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
    for (GlAtlasPage& p : pages)
      if (p.texture.id) glDeleteTextures(1, &p.texture.id);
    if (copyfbo) glDeleteFramebuffers(1, &copyfbo);
    if (white.id) glDeleteTextures(1, &white.id);
    if (blank.id) glDeleteTextures(1, &blank.id);
    if (black.id) glDeleteTextures(1, &black.id);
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
  bool linkprogram(Program& p, const char* fragmentsource, std::string& error);

  // The programs of the opaque copy and of the reductions, which most games
  // never draw with, are linked when first needed; the draw goes the general
  // way when one cannot be.
  bool linkedwhenneeded(Program& p, const char* fragmentsource);
  bool haveopaqueprogram() { return linkedwhenneeded(opaque, canvasopaquecopyshader); }
  bool havereductionprogram(int grid);

  // Uses p with the pixel-to-clip mapping (sx, sy, ox, oy).
  static void useprogram(const Program& p, float sx, float sy, float ox, float oy);

  // Makes a target's storage, cleared to transparent black, when it has none.
  GlTarget* maketarget(int index);

  // Clears rectangles of a target to transparent black by copying the blank
  // texel over them with blending off: a scissored clear would make the
  // driver build programs of its own (some MB), where this shares the copy
  // program's. The surface drawn into is bound again after.
  void clearrects(const GlTarget& t, const std::vector<PixelRect>& rects);

  // The texel of a 1 x 1 texture copied over rectangles of the framebuffer
  // bound now, with the pixel-to-clip mapping (sx, sy, ox, oy).
  void copytexel(const GlTexture& texel, const std::vector<PixelRect>& rects, float sx, float sy,
                 float ox, float oy);

  // Puts a target's pending clear on the device: only where it was drawn,
  // unless that is most of it.
  void resolveclear(GlTarget& t);

  void resolvewindowclear();

  // Clears still pending on the surface drawn into, before anything is drawn there.
  void resolvesurface();

  // Frees the textures of images the list has removed since the last look.
  void dropremoved();

  // The image's upload, made when it is first drawn: into the atlas when it is
  // small, else a texture of its own. The list's copy of the pixels is dropped
  // then, only the size stays. Ids are never reused, so an upload always shows
  // the image of its id.
  GlUpload* imageupload(int index);

  // The image's own texture, copied out of the atlas when first needed.
  GlTexture* owntexture(GlUpload& u);

  // Puts the pixels into an atlas page with room for them; false when none has.
  bool pack(GlUpload& u, const Image& img);

  // An image gone from the page; a page left empty is packed anew.
  void unpack(GlUpload& u);

  // Room for w x h texels on one of the page's shelves, the page grown when it
  // has none and may grow.
  bool placeinpage(GlAtlasPage& p, int w, int h, int& x, int& y);

  // Copies w x h texels from (x, y) of `from` to (0, 0) of the bound texture.
  void copyout(GLuint from, int x, int y, int w, int h);

  // Draws the current image from its atlas page where that samples as its own
  // texture would (within its edges, without mip-maps); false where it must
  // be drawn from that.
  bool texmapfrompage(const Quad& dest, const Colors4& colors, int blend, bool mipmapped);
  bool filteredfrompage = true;  // filtered draws too, not only whole-pixel copies

  GlTexture* currenttexture();

  // Draws a target's content that waited for its first use, and goes on
  // where the drawing was.
  void fillnow(int index);

  // The stored size of the surface drawn into.
  int surfacewidth() const;
  int surfaceheight() const;

  // Binds the current surface for drawing, with its pixel-to-clip mapping. Rows
  // of a target are stored from the top down (texture row 0 is its top row), so
  // images and targets sample alike; only the window is turned upside down.
  void bindsurface();

  // A target holds the colour times its alpha.
  void clearsurface(std::uint32_t background);

  // Writes vertices (at most a batch) into the ring; the index of the first.
  GLint upload(const std::vector<Vertex>& v);

  // The ring goes on into half h: the other half's draws are fenced, and
  // those that read h before are waited for.
  void enterhalf(std::size_t h);

  void flush();

  // Room in the batch for n vertices drawn with this state; a change of state
  // hands the batch over first. tex nullptr: untextured, any texture will do.
  void prepare(std::size_t n, GlTexture* tex, int blend, bool mips, bool nearest = false,
               GLenum mode = GL_TRIANGLES, int grid = 0);

  // Whether the quad can stand for the pending clear of the surface drawn
  // into, which is then done: in the window it must cover all of it, or most
  // of it on whole pixels, and the rest (the bars around a picture) is
  // cleared; in a target most of it, and what was drawn outside it is cleared.
  bool replaces(const Quad& q);

  // What a draw may have touched in the target drawn into.
  void markdrawn(const PixelRect& r);

  void quad(const Quad& q, const Colors4& c, const Quad* uv, GlTexture* tex, int blend,
            bool mips, bool nearest = false, int grid = 0);

  void rect(float left, float top, float width, float height, const Colors4& c, int blend);

  // One pixel: the pixel whose centre lies in the square from `at` to at + (1, 1).
  void pixel(float x, float y, std::uint32_t color, int blend);

  int surfaceside() const;
};

}  // namespace qv
