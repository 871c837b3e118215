// Each new picture replaces the image-list entry of the one before, so the
// canvas uploads it as a new texture and frees the old one.
#include "host/videowindow.h"

#include "platform/imagelist.h"
#include "platform/quads.h"

namespace qv {

VideoWindow::~VideoWindow() { stop(); }

VideoStart VideoWindow::start(const std::string& file) {
  stop();
  auto decoder = std::make_unique<video::VideoDecoder>();
  std::string error;
  if (!decoder->open(file, error)) return {false, error, 0};
  const double seconds = decoder->seconds();
  decoder_ = std::move(decoder);
  started_ = clock_.seconds();
  return {true, {}, seconds};
}

void VideoWindow::stop() {
  decoder_.reset();
  if (image_ != -1) imagelist().remove(image_);
  image_ = -1;
}

void VideoWindow::draw(Canvas& canvas, const TRect& viewport) {
  if (!decoder_) return;
  if (std::optional<Image> picture = decoder_->take(clock_.seconds() - started_, lockstep_)) {
    if (image_ != -1) imagelist().remove(image_);
    image_ = imagelist().add(std::move(*picture), "video", false);
  }
  const int w = imagelist().width(image_), h = imagelist().height(image_);
  if (w <= 0 || h <= 0) return;
  canvas.useimage(image_, rectquad(0, 0, w, h));
  canvas.texmap(rectquad(viewport.left, viewport.top, viewport.right, viewport.bottom),
                colors4(0xFFFFFFFFu), beNormal);
}

}  // namespace qv
