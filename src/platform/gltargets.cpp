// The canvas's render targets: storage made on first use, the surface drawn
// into, and clears left to the first drawing or kept to where it drew.
#include "platform/glcanvasparts.h"

namespace qv {

// Makes a target's storage, cleared to transparent black, when it has none.
GlTarget* GlState::maketarget(int index) {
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
void GlState::clearrects(const GlTarget& t, const std::vector<PixelRect>& rects) {
  if (rects.empty()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glViewport(0, 0, t.width, t.height);
  copytexel(blank, rects, 2.0f / static_cast<float>(t.width), 2.0f / static_cast<float>(t.height),
            -1.0f, -1.0f);
  bindsurface();
}

void GlState::copytexel(const GlTexture& texel, const std::vector<PixelRect>& rects, float sx,
                        float sy, float ox, float oy) {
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
  useprogram(copy, sx, sy, ox, oy);
  glUniform1i(copy.premultiplied, 1);
  glDisable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, texel.id);
  glBindSampler(0, samplers[0][0][1][1]);
  glDrawArrays(GL_TRIANGLES, upload(v), static_cast<GLsizei>(v.size()));
  glEnable(GL_BLEND);
  glUseProgram(general.id);
}

// Puts a target's pending clear on the device: only where it was drawn,
// unless that is most of it.
void GlState::resolveclear(GlTarget& t) {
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

void GlState::resolvewindowclear() {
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
void GlState::resolvesurface() {
  if (surface < 0)
    resolvewindowclear();
  else if (!discard)
    resolveclear(targets[static_cast<std::size_t>(surface)]);
}

// Draws a target's content that waited for its first use, and goes on
// where the drawing was.
void GlState::fillnow(int index) {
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
int GlState::surfacewidth() const {
  return surface < 0 ? windowwidth : targets[static_cast<std::size_t>(surface)].width;
}

int GlState::surfaceheight() const {
  return surface < 0 ? windowheight : targets[static_cast<std::size_t>(surface)].height;
}

// Binds the current surface for drawing, with its pixel-to-clip mapping. Rows
// of a target are stored from the top down (texture row 0 is its top row), so
// images and targets sample alike; only the window is turned upside down.
void GlState::bindsurface() {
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
void GlState::clearsurface(std::uint32_t background) {
  const float a = static_cast<float>(background >> 24) / 255.0f;
  const float scaled = surface >= 0 ? a : 1.0f;
  glClearColor(static_cast<float>((background >> 16) & 0xFF) / 255.0f * scaled,
               static_cast<float>((background >> 8) & 0xFF) / 255.0f * scaled,
               static_cast<float>(background & 0xFF) / 255.0f * scaled, a);
  glClear(GL_COLOR_BUFFER_BIT);
}

// Whether the quad can stand for the pending clear of the surface drawn
// into, which is then done: in the window it must cover all of it; in a
// target most of it, and what was drawn outside it is cleared.
bool GlState::replaces(const Quad& q) {
  if (surface < 0) {
    if (!covers(q, windowwidth, windowheight)) {
      // A picture on whole pixels over most of the window: only the rest is
      // cleared, to the opaque black the black texel holds.
      if (windowbackground != 0xFF000000u || !wholepixelrect(q)) return false;
      const PixelRect window{0, 0, windowwidth, windowheight};
      const PixelRect covered =
          intersect({static_cast<int>(q[0].x), static_cast<int>(q[0].y),
                     static_cast<int>(q[2].x), static_cast<int>(q[2].y)},
                    window);
      if (covered.area() * 2 < window.area()) return false;
      std::vector<PixelRect> rest;
      subtract(window, covered, rest);
      copytexel(black, rest, scale[0], scale[1], offset[0], offset[1]);
    }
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
  for (const PixelRect& r : t.drawn.rects()) subtract(r, covered, rest);
  clearrects(t, rest);
  t.clearpending = false;
  t.texture.mipsvalid = false;
  t.drawn.clear();
  return true;
}

// What a draw may have touched in the target drawn into.
void GlState::markdrawn(const PixelRect& r) {
  if (surface >= 0) targets[static_cast<std::size_t>(surface)].drawn.add(r);
}

int GlState::surfaceside() const {
  if (surface < 0) return std::max(windowwidth, windowheight);
  return targets[static_cast<std::size_t>(surface)].side;
}

}  // namespace qv
