// The canvas on OpenGL 3.3 core: made on a context, and the drawing calls.
#include "platform/glcanvas.h"

#include "platform/glcanvasparts.h"
#include "platform/wuline.h"

namespace qv {

namespace {

// Each of the four 8-bit channels (shifts 0, 8, 16, 24) is interpolated on its own, rounded to
// nearest and clamped to 0..255, so a t outside 0..1 saturates instead of wrapping; for example,
// channels 0 and 255 at t = 0.5 give 127.5, which rounds to 128.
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
  // Corners follow Quad order (0 top left, 1 top right, 2 bottom right, 3 bottom left): the top
  // edge runs 0 to 1 and the bottom edge 3 to 2 along x, then the two results are mixed along y.
  return lerpcolor(lerpcolor(c[0], c[1], fx), lerpcolor(c[3], c[2], fx), fy);
}

// Only the top (alpha) byte is scaled; the colour bytes pass unchanged, so alpha 200 with factor
// 0.5 becomes 100 over the same RGB.
std::uint32_t withalpha(std::uint32_t argb, float factor) {
  const float a = std::clamp(std::nearbyint(static_cast<float>(argb >> 24) * factor), 0.0f, 255.0f);
  return (argb & 0xFFFFFFu) | static_cast<std::uint32_t>(a) << 24;
}

float length(PointF a, PointF b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The source is drawn smaller than it is along either side.
bool minified(const Quad& dest, const Quad& src) {
  // Only the two edges leaving corner 0 are compared; the 0.999 margin keeps float error in a 1:1
  // draw from counting as a reduction.
  return length(dest[0], dest[1]) < length(src[0], src[1]) * 0.999f ||
         length(dest[0], dest[3]) < length(src[0], src[3]) * 0.999f;
}

}  // namespace

std::unique_ptr<GlCanvas> GlCanvas::create(ImageList& images, int windowwidth,
                                           int windowheight, std::string& error) {
  // epoxy reports the version times ten, so 33 means 3.3.
  if (epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 is not available";
    return nullptr;
  }
  auto s = std::make_unique<GlState>();
  s->images = &images;
  // Negative sizes are kept as 0.
  s->windowwidth = std::max(windowwidth, 0);
  s->windowheight = std::max(windowheight, 0);
  const auto glstring = [](GLenum name) {
    const GLubyte* text = glGetString(name);
    // glGetString can return null, which is stored as an empty string.
    return std::string(text ? reinterpret_cast<const char*>(text) : "");
  };
  const std::string version = glstring(GL_VERSION), renderer = glstring(GL_RENDERER);
  s->description = shortdevicename(version, renderer);
  s->details = "OpenGL " + version + " (" + renderer + ")";

  // Both programs are required; on failure linkprogram has filled error, and dropping s deletes
  // whatever GL objects exist by then.
  if (!s->linkprogram(s->general, canvasfragmentshader, error)) return nullptr;
  if (!s->linkprogram(s->copy, canvascopyshader, error)) return nullptr;

  // The ring buffer gets its full storage once, with no data; later batches only write into it.
  glGenVertexArrays(1, &s->vao);
  glBindVertexArray(s->vao);
  glGenBuffers(1, &s->vbo);
  glBindBuffer(GL_ARRAY_BUFFER, s->vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ringvertices * sizeof(Vertex)), nullptr,
               GL_STREAM_DRAW);
  // Attribute locations 0..3 follow the Vertex fields: position, texture coordinate, colour as
  // four normalized bytes (255 reads as 1.0) and the textured flag.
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
          // One sampler for each of the 16 combinations of filtering, mip-maps and clamping per
          // axis.
          GLuint& sampler = s->samplers[linear][mips][cx][cy];
          glGenSamplers(1, &sampler);
          glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, cx ? GL_CLAMP_TO_BORDER : GL_REPEAT);
          glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, cy ? GL_CLAMP_TO_BORDER : GL_REPEAT);
          glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
          // A nearest mip-mapped sampler also picks the nearest level; a linear one blends between
          // levels.
          const GLint minfilter = mips ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                                       : (linear ? GL_LINEAR : GL_NEAREST);
          glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minfilter);
        }
  glGenSamplers(1, &s->edgesampler);
  glSamplerParameteri(s->edgesampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(s->edgesampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(s->edgesampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glSamplerParameteri(s->edgesampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);

  // mipsvalid is set because a 1 x 1 texture has only level 0, which is already its whole mip
  // chain.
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
  const std::uint8_t black[4] = {0, 0, 0, 255};
  glGenTextures(1, &s->black.id);
  glBindTexture(GL_TEXTURE_2D, s->black.id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
  s->black.width = s->black.height = 1;

  // This fixed state is set once here and never changed in this file.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  // Reserved to one batch, so queuing vertices does not reallocate.
  s->batch.reserve(batchvertices);
  // surface is still -1, so this binds the window.
  s->bindsurface();
  // GL keeps an error flag until it is read, so this single check catches a failure from any setup
  // call above.
  if (glGetError() != GL_NO_ERROR) {
    error = "OpenGL reported an error while the canvas was made";
    return nullptr;
  }
  return std::unique_ptr<GlCanvas>(new GlCanvas(std::move(s)));
}

// The back pointer gives the state a Canvas to hand to target fillers.
GlCanvas::GlCanvas(std::unique_ptr<GlState> state) : s_(std::move(state)) { s_->canvas = this; }

GlCanvas::~GlCanvas() = default;

std::string GlCanvas::description() const { return s_->description; }

std::string GlCanvas::details() const { return s_->details; }

void GlCanvas::setwindowsize(int width, int height) {
  // The queued batch is drawn under the old binding before the size changes.
  s_->flush();
  s_->windowwidth = std::max(width, 0);
  s_->windowheight = std::max(height, 0);
  // Only the window is rebound; a target's mapping does not depend on the window size.
  if (s_->surface < 0) s_->bindsurface();
}

int GlCanvas::windowwidth() const { return s_->windowwidth; }
int GlCanvas::windowheight() const { return s_->windowheight; }

// No storage is made here; storedside rounds each size up to a multiple of 32 within the side, so
// side 100 with width 40 stores 64, width 0 stores 32 and width 99 stores 100; returns the index
// of the first new target.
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
  // Any index outside the targets gives 0.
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

void GlCanvas::setpacking(int side, bool filtered) {
  // Nothing is flushed; only uploads made after this call are affected.
  s_->packedside = side;
  s_->filteredfrompage = filtered;
}

int GlCanvas::createdtargets() const {
  return static_cast<int>(std::count_if(s_->targets.begin(), s_->targets.end(),
                                        [](const GlTarget& t) { return t.fbo != 0; }));
}

// A clear to black waits for the first drawing, which may cover the whole
// surface and so make it needless; a target's clear then touches only where it
// was drawn since.
void GlCanvas::beginwindow(std::uint32_t background, bool clear) {
  // The batch goes to the surface that was current before the window is bound.
  s_->flush();
  s_->surface = -1;
  s_->discard = false;
  s_->bindsurface();
  if (!clear) return;
  // Only RGB is tested, so 0xFF000000 and 0x00000000 are deferred while 0xFF202020 is cleared at
  // once.
  if ((background & 0xFFFFFFu) == 0) {
    s_->windowclearpending = true;
    s_->windowbackground = background;
  } else {
    s_->windowclearpending = false;
    s_->clearsurface(background);
  }
}

void GlCanvas::fillwhenused(int target, std::function<void(Canvas&)> fill) {
  // An index naming no target is ignored; a new fill replaces any earlier one.
  if (s_->validtarget(target)) s_->targets[static_cast<std::size_t>(target)].filler = std::move(fill);
}

void GlCanvas::swaptargets(int a, int b) {
  // Only targets of equal side and stored size are swapped; any other pair is left as it is, with
  // no report.
  if (a == b || !s_->validtarget(a) || !s_->validtarget(b)) return;
  GlTarget& x = s_->targets[static_cast<std::size_t>(a)];
  GlTarget& y = s_->targets[static_cast<std::size_t>(b)];
  if (x.side != y.side || x.width != y.width || x.height != y.height) return;
  s_->flush();
  // The whole records change places (framebuffer, texture, drawn area, filler), so each index now
  // names the other's content.
  std::swap(x, y);
  // The batch is empty; its texture names a slot that now holds the other one.
  if (s_->batchtexture == &x.texture || s_->batchtexture == &y.texture) {
    s_->batchtexture = nullptr;
    s_->batchtextured = false;
  }
  // Drawing into a surface whose content just moved stops until the next begin call.
  if (s_->surface == a || s_->surface == b) s_->discard = true;
}

void GlCanvas::begintarget(int target, std::uint32_t background, bool clear) {
  s_->flush();
  // A deferred window clear is put on the device before the window is left.
  s_->resolvewindowclear();
  if (s_->validtarget(target)) {
    // Clearing makes a waiting filler's content pointless, so it is dropped; otherwise it runs
    // now, so the content exists before anything is drawn over it.
    if (clear)
      s_->targets[static_cast<std::size_t>(target)].filler = nullptr;
    else
      s_->fillnow(target);
  }
  GlTarget* t = s_->maketarget(target);
  // When maketarget gives no target, later drawing is discarded until the next begin call.
  if (!t) {
    s_->discard = true;
    return;
  }
  s_->surface = target;
  s_->discard = false;
  s_->bindsurface();
  if (clear) {
    // Any clear changes the content, so existing mip-maps no longer match it.
    t->texture.mipsvalid = false;
    // Only exactly 0 (transparent black) is deferred, unlike the window's test on RGB alone; any
    // other background, opaque black included, is cleared now and the whole target marked drawn.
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
  // With the window as surface a deferred clear is done as well, so a frame with no drawing still
  // gets its background.
  if (s_->surface < 0) s_->resolvewindowclear();
}

void GlCanvas::setantialias(bool on) {
  // The batch is handed over only when the value changes, so queued vertices keep the setting they
  // were made under.
  if (on != s_->antialias) s_->flush();
  s_->antialias = on;
}
bool GlCanvas::antialias() const { return s_->antialias; }

// No flush: the value is read per texmap call and passed to the batch as its mip flag.
void GlCanvas::setmipmapping(bool on) { s_->mipmapping = on; }
bool GlCanvas::mipmapping() const { return s_->mipmapping; }

void GlCanvas::setalphatest(bool on) {
  // As with antialiasing, a change first hands over the batch.
  if (on != s_->alphatest) s_->flush();
  s_->alphatest = on;
}
bool GlCanvas::alphatest() const { return s_->alphatest; }

void GlCanvas::useimage(int image, const Quad& source) {
  // Only recorded; the texture is looked up when texmap draws.
  s_->texture = TextureRef{TextureRef::image, image};
  s_->source = source;
}

void GlCanvas::usetarget(int target, const Quad& source) {
  s_->texture = TextureRef{TextureRef::target, target};
  s_->source = source;
}

void GlCanvas::texmap(const Quad& dest, const Colors4& colors, int blend) {
  // A non-finite source corner, or a discarded surface, draws nothing.
  if (s_->discard || !finite(s_->source)) return;
  // Mip-maps only where the texture is drawn smaller than its source.
  const bool mipmapped = s_->mipmapping && minified(dest, s_->source);
  // An image first tries its atlas page; a true result means it was drawn there.
  if (s_->texture.kind == TextureRef::image &&
      s_->texmapfrompage(dest, colors, blend, mipmapped))
    return;
  GlTexture* tex = s_->currenttexture();
  const bool drawsintoitself =
      s_->surface >= 0 && tex == &s_->targets[static_cast<std::size_t>(s_->surface)].texture;
  // A target is never sampled while it is the surface being drawn into; such a draw is skipped.
  if (!tex || drawsintoitself) return;
  const Quad& src = s_->source;
  // Pixel corners become 0..1 coordinates: x 64 on a 128-wide texture gives 0.5.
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
      // src[0] and src[2] are the top-left and bottom-right corners.
      const PixelRect whole{static_cast<int>(src[0].x), static_cast<int>(src[0].y),
                            static_cast<int>(src[2].x), static_cast<int>(src[2].y)};
      // Parts are drawn only when the drawn area is under three quarters of the source: of a 256 x
      // 256 source (65536 pixels), 40000 drawn pixels qualify, since 160000 < 196608.
      if (t.drawn.area() * 4 < whole.area() * 3) {
        // These offsets are whole, as wholepixelcopy requires.
        const float dx = dest[0].x - src[0].x, dy = dest[0].y - src[0].y;
        // Rectangles drawn into may overlap, and a blended copy must reach
        // each pixel once.
        for (const PixelRect& r : disjoint(t.drawn.rects())) {
          // Clipped to the source, so nothing outside it is copied.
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
    // The nearest filter is chosen; for a whole-pixel copy it gives the same texels as any other.
    s_->quad(dest, colors, &uv, tex, blend, false, true);
    return;
  }
  const Quad uv = normalized(src);
  // A whole-block reduction averages its blocks from the texture itself, as
  // the mip-maps would hold them, without making them.
  int grid = mipmapped ? reductiongrid(dest, src) : 0;
  // When the reduction program cannot be linked, the draw falls back to mip-maps.
  if (grid > 0 && !s_->havereductionprogram(grid)) grid = 0;
  s_->quad(dest, colors, &uv, tex, blend, mipmapped && grid == 0, false, grid);
}

void GlCanvas::fillrect(float left, float top, float width, float height, std::uint32_t color,
                        int blend) {
  // The single colour is given to all four corners.
  s_->rect(left, top, width, height, colors4(color), blend);
}

void GlCanvas::fillquad(const Quad& quad, const Colors4& colors, int blend) {
  s_->quad(quad, colors, nullptr, nullptr, blend, false);
}

void GlCanvas::framerect(float left, float top, float width, float height, const Colors4& colors,
                         int blend) {
  // Zero, negative or NaN sizes draw nothing.
  if (!(width > 0 && height > 0)) return;
  const float right = left + width, bottom = top + height;
  // Each edge is a one-pixel strip; the corners belong to the top and bottom rows.
  auto strip = [&](float l, float t, float r, float b) {
    if (r <= l || b <= t) return;
    // Each strip takes its corner colours from the frame's own gradient, so colours run on across
    // strips.
    const Colors4 c = {bilinear(colors, (l - left) / width, (t - top) / height),
                       bilinear(colors, (r - left) / width, (t - top) / height),
                       bilinear(colors, (r - left) / width, (b - top) / height),
                       bilinear(colors, (l - left) / width, (b - top) / height)};
    s_->quad(rectquad(l, t, r, b), c, nullptr, nullptr, blend, false);
  };
  // For a 10 x 10 frame at the origin: top row y 0..1, bottom row 9..10, left column x 0..1 and
  // right column x 9..10, both over y 1..9; a frame one pixel high gets only the top row.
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
  // Zero length, NaN and infinity draw nothing.
  if (!(len > 0) || !std::isfinite(len)) return;
  // A strip one pixel wide through the pixel centres.
  const float nx = -(to.y - from.y) / len * 0.5f, ny = (to.x - from.x) / len * 0.5f;
  const PointF a{from.x + 0.5f, from.y + 0.5f}, b{to.x + 0.5f, to.y + 0.5f};
  const Quad q = {PointF{a.x + nx, a.y + ny}, PointF{b.x + nx, b.y + ny},
                  PointF{b.x - nx, b.y - ny}, PointF{a.x - nx, a.y - ny}};
  // Corners 0 and 3 take fromcolor and corners 1 and 2 tocolor, so the colour runs along the line.
  s_->quad(q, {fromcolor, tocolor, tocolor, fromcolor}, nullptr, nullptr, blend, false);
}

void GlCanvas::wuline(PointF from, PointF to, std::uint32_t fromcolor, std::uint32_t tocolor,
                      int blend) {
  if (s_->discard) return;
  // Each pixel's colour is interpolated by its place along the line and its alpha scaled by its
  // coverage.
  wulinepixels(from, to, static_cast<float>(s_->surfaceside()),
               [&](int x, int y, float along, float coverage) {
                 const std::uint32_t c = withalpha(lerpcolor(fromcolor, tocolor, along), coverage);
                 s_->pixel(static_cast<float>(x), static_cast<float>(y), c, blend);
               });
}

void GlCanvas::putpixel(PointF at, std::uint32_t color, int blend) {
  s_->pixel(at.x, at.y, color, blend);
}

}  // namespace qv
