// Reading the canvas's window and targets back.
#include "platform/glcanvasparts.h"

#include <cstring>

namespace qv {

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
