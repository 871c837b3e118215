// The canvas's atlas: small images packed on shelves into a few pages, so that
// quads of different images share one texture and one draw.
#include <cstring>

#include "platform/glcanvasparts.h"

namespace qv {

namespace {

// The image with a border of one texel around it, holding the texels that
// repeating the image puts there.
std::vector<std::uint8_t> bordered(const Image& img) {
  const int w = img.width, h = img.height, bw = w + 2, bh = h + 2;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(bw) * bh * 4);
  for (int y = 0; y < bh; ++y) {
    const int from = (y - 1 + h) % h;
    const std::uint8_t* row = &img.pixels[static_cast<std::size_t>(from) * w * 4];
    std::uint8_t* to = &out[static_cast<std::size_t>(y) * bw * 4];
    std::memcpy(to + 4, row, static_cast<std::size_t>(w) * 4);
    std::memcpy(to, row + (w - 1) * 4, 4);
    std::memcpy(to + (bw - 1) * 4, row, 4);
  }
  return out;
}

}  // namespace

bool GlState::pack(GlUpload& u, const Image& img) {
  const int w = img.width + 2, h = img.height + 2;
  if (img.width <= 0 || img.height <= 0 || img.width > packedside || img.height > packedside ||
      h > lastpageside || w > lastpageside)
    return false;
  int x = 0, y = 0;
  std::size_t at = 0;
  while (at < pages.size() && !placeinpage(pages[at], w, h, x, y)) ++at;
  if (at == pages.size()) {
    if (pages.size() >= maxpages) return false;
    GlAtlasPage& p = pages.emplace_back();
    glGenTextures(1, &p.texture.id);
    glBindTexture(GL_TEXTURE_2D, p.texture.id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, firstpageside, firstpageside, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    p.texture.width = p.texture.height = firstpageside;
    if (!placeinpage(p, w, h, x, y)) return false;
  }
  GlAtlasPage& p = pages[at];
  const std::vector<std::uint8_t> texels = bordered(img);
  glBindTexture(GL_TEXTURE_2D, p.texture.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  u.page = static_cast<int>(at);
  u.x = x + 1;
  u.y = y + 1;
  ++p.live;
  return true;
}

void GlState::unpack(GlUpload& u) {
  if (u.page < 0) return;
  GlAtlasPage& p = pages[static_cast<std::size_t>(u.page)];
  u.page = -1;
  if (--p.live > 0) return;
  // What the batch holds of the page is drawn before anything is packed over it.
  if (batchtexture == &p.texture) flush();
  p.shelves.clear();
}

// The lowest shelf that takes the texels and is at most twice as high, else a
// new shelf below the others; a full page doubles its side up to the last.
bool GlState::placeinpage(GlAtlasPage& p, int w, int h, int& x, int& y) {
  for (;;) {
    const int side = p.texture.width;
    GlAtlasPage::Shelf* best = nullptr;
    for (GlAtlasPage::Shelf& s : p.shelves)
      if (s.height >= h && s.height <= 2 * h && s.used + w <= side &&
          (!best || s.height < best->height))
        best = &s;
    if (best) {
      x = best->used;
      y = best->top;
      best->used += w;
      return true;
    }
    const int top = p.shelves.empty() ? 0 : p.shelves.back().top + p.shelves.back().height;
    if (top + h <= side && w <= side) {
      p.shelves.push_back({top, h, w});
      x = 0;
      y = top;
      return true;
    }
    if (side >= lastpageside) return false;
    // Quads in the batch name places in the page as it is.
    if (batchtexture == &p.texture) flush();
    GLuint grown = 0;
    glGenTextures(1, &grown);
    glBindTexture(GL_TEXTURE_2D, grown);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, side * 2, side * 2, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    copyout(p.texture.id, 0, 0, side, side);
    glDeleteTextures(1, &p.texture.id);
    p.texture.id = grown;
    p.texture.width = p.texture.height = side * 2;
  }
}

GlTexture* GlState::owntexture(GlUpload& u) {
  if (u.texture.id) return &u.texture;
  if (u.page < 0) return nullptr;
  glGenTextures(1, &u.texture.id);
  glBindTexture(GL_TEXTURE_2D, u.texture.id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, u.width, u.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  copyout(pages[static_cast<std::size_t>(u.page)].texture.id, u.x, u.y, u.width, u.height);
  u.texture.width = u.width;
  u.texture.height = u.height;
  u.texture.mipsvalid = false;
  return &u.texture;
}

void GlState::copyout(GLuint from, int x, int y, int w, int h) {
  if (!copyfbo) glGenFramebuffers(1, &copyfbo);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, copyfbo);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, from, 0);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, w, h);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  bindsurface();
}

bool GlState::texmapfrompage(const Quad& dest, const Colors4& colors, int blend, bool mipmapped) {
  GlUpload* u = imageupload(texture.index);
  if (!u || u->page < 0 || mipmapped) return false;
  for (const PointF& p : source)
    if (p.x < 0 || p.y < 0 || p.x > static_cast<float>(u->width) ||
        p.y > static_cast<float>(u->height))
      return false;
  const bool copy = wholepixelcopy(dest, source);
  if (!copy && !filteredfrompage) return false;
  GlAtlasPage& page = pages[static_cast<std::size_t>(u->page)];
  const auto side = static_cast<float>(page.texture.width);
  Quad uv = source;
  for (PointF& p : uv) {
    p.x = (p.x + static_cast<float>(u->x)) / side;
    p.y = (p.y + static_cast<float>(u->y)) / side;
  }
  quad(dest, colors, &uv, &page.texture, blend, false, copy);
  return true;
}

}  // namespace qv
