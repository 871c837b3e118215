// A video file decoded off the caller's thread: its pictures as RGBA images
// with their times, waiting in a short queue for the one who shows them.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/image.h"

namespace qv::video {

class VideoDecoder {
 public:
  VideoDecoder();
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // Opens the file and starts decoding; false with the reason when the file
  // cannot be played.
  bool open(const std::string& path, std::string& error);
  double seconds() const { return seconds_; }

  // The newest picture due at `at` seconds that was not taken yet; earlier
  // ones are dropped. With lockstep the call waits until the decoder has gone
  // past `at` (or ended), so that the pictures do not depend on its speed;
  // otherwise it never waits.
  std::optional<Image> take(double at, bool lockstep);
  // The last picture has been decoded and taken.
  bool finished();

 private:
  struct Frame {
    double at = 0;
    Image image;
  };
  struct Codec;
  void run();

  std::unique_ptr<Codec> codec_;
  double seconds_ = 0;
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Frame> frames_;
  double decodedto_ = -1;  // time of the newest picture decoded
  bool ended_ = false;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace qv::video
