// Each new picture is uploaded into the canvas's streaming texture, in place
// of the one before.
#include "host/videowindow.h"

#include <algorithm>
#include <utility>

#include "platform/quads.h"

namespace qv {

namespace {

// On the mixing thread (the main thread in headless runs, where it waits for
// the decoder; elsewhere what is not decoded yet is silence).
std::uint32_t videosound(audio::Handle, void* buffer, std::uint32_t length, void* user) {
  auto* pair = static_cast<std::pair<video::Decoder*, bool>*>(user);
  const std::size_t frames = length / (2 * sizeof(float));
  float* out = static_cast<float*>(buffer);
  const std::size_t given = pair->first->readsound(out, frames, pair->second);
  if (given < frames && pair->first->soundended())
    return static_cast<std::uint32_t>(given * 2 * sizeof(float)) | audio::streamend;
  std::fill(out + 2 * given, out + 2 * frames, 0.0f);
  return static_cast<std::uint32_t>(frames * 2 * sizeof(float));
}

}  // namespace

VideoWindow::~VideoWindow() { stop(); }

VideoStart VideoWindow::start(const std::string& file) {
  stop();
  std::string error;
  video::DecoderHandle decoder = video::newdecoder(error);
  if (!decoder || !decoder->open(file, error)) return {false, error, 0};
  const double seconds = decoder->seconds();
  decoder_ = std::move(decoder);
  started_ = clock_.seconds();
  if (decoder_->hassound() && audio::initialized()) {
    feed_ = {decoder_.get(), lockstep_};
    sound_ = audio::streamcreate(audio::mixrate, 2, audio::floatsamples | audio::pauseexempt,
                                 videosound, &feed_);
    if (sound_ != 0) audio::channelplay(sound_, true);
  }
  return {true, {}, seconds};
}

void VideoWindow::stop() {
  if (sound_ != 0) audio::channelfree(sound_);
  sound_ = 0;
  decoder_.reset();
  width_ = height_ = 0;
}

bool VideoWindow::coverswindow(const Canvas& canvas, const TRect& viewport) const {
  return decoder_ && decoder_->opaque() && width_ > 0 && height_ > 0 &&
         streamcanvas_ == &canvas && viewport.left <= 0 && viewport.top <= 0 &&
         viewport.right >= canvas.windowwidth() && viewport.bottom >= canvas.windowheight();
}

void VideoWindow::draw(Canvas& canvas, const TRect& viewport) {
  if (!decoder_) return;
  const double at = sound_ != 0 ? decoder_->soundseconds() : clock_.seconds() - started_;
  if (std::optional<Image> picture = decoder_->take(at, lockstep_)) {
    if (streamcanvas_ != &canvas) {
      stream_ = canvas.addstream();
      streamcanvas_ = &canvas;
    }
    canvas.streamupload(stream_, *picture, {true, decoder_->opaque()});
    width_ = picture->width;
    height_ = picture->height;
    decoder_->recycle(std::move(*picture));
  }
  // Until the first picture of this video arrives nothing is drawn.
  if (width_ <= 0 || height_ <= 0 || streamcanvas_ != &canvas) return;
  // Shown at its own size each pixel is one texel: filtering cannot change
  // it, and the nearest texel is far cheaper to fetch.
  const bool onetoone =
      viewport.right - viewport.left == width_ && viewport.bottom - viewport.top == height_;
  const bool filtered = canvas.antialias();
  if (onetoone) canvas.setantialias(false);
  canvas.usestream(stream_, rectquad(0, 0, width_, height_));
  canvas.texmap(rectquad(viewport.left, viewport.top, viewport.right, viewport.bottom),
                colors4(0xFFFFFFFFu), beNormal);
  canvas.setantialias(filtered);
}

}  // namespace qv
