// The video over the viewport: the decoder of the playing file, the canvas's
// streaming texture its newest picture is in, drawn over the composed frame, and its sound as one
// stream of the mixer. The sound is the video's clock (a video without sound
// counts from its start on the window's clock), apart from the game's speed.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "gamedata/hostservices.h"
#include "platform/audio.h"
#include "platform/canvas.h"
#include "platform/ffmpegmodule.h"
#include "platform/monotonicclock.h"

namespace qv {

class VideoWindow {
 public:
  // lockstep: headless runs, whose pictures must not depend on the decoder's speed.
  VideoWindow(const MonotonicClock& clock, bool lockstep) : clock_(clock), lockstep_(lockstep) {}
  ~VideoWindow();

  VideoStart start(const std::string& file);
  void stop();
  bool playing() const { return decoder_ != nullptr; }
  // The picture shown is opaque and the viewport fills the canvas's window:
  // nothing drawn under the video can be seen.
  bool coverswindow(const Canvas& canvas, const TRect& viewport) const;
  // Takes the picture due now and draws the newest one over the viewport.
  void draw(Canvas& canvas, const TRect& viewport);

 private:
  const MonotonicClock& clock_;
  bool lockstep_;
  video::DecoderHandle decoder_;  // the FFmpeg module is loaded while it lives
  double started_ = 0;
  audio::Handle sound_ = 0;
  std::pair<video::Decoder*, bool> feed_;  // the sound procedure's: decoder, lockstep
  // The streaming texture, made on the canvas of the first frame drawn; it
  // keeps its storage from one video to the next.
  const Canvas* streamcanvas_ = nullptr;
  int stream_ = -1;
  int width_ = 0, height_ = 0;  // of the picture shown; 0 before the first
};

}  // namespace qv
