// A video file decoded off the caller's thread: its pictures with their
// times, waiting in a short queue for the one who shows them. The pictures'
// bytes are blue, green, red, alpha (the order window surfaces hold).
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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
  // The pictures carry no transparency (their source format has no alpha).
  bool opaque() const { return opaque_; }

  // The newest picture due at `at` seconds that was not taken yet; earlier
  // ones are dropped. With lockstep the call waits until the decoder has gone
  // past `at` (or ended), so that the pictures do not depend on its speed;
  // otherwise it never waits.
  std::optional<Image> take(double at, bool lockstep);
  // Gives a taken picture back once shown: its storage holds the next ones.
  void recycle(Image&& picture);
  // The last picture has been decoded and taken.
  bool finished();

  bool hassound() const;
  // Up to `frames` stereo float frames of the sound at 44100 Hz; the count
  // given. With lockstep it waits until they are decoded (or the sound ended).
  std::size_t readsound(float* out, std::size_t frames, bool lockstep);
  // Frames of sound read so far, and whether all of it has been read.
  double soundseconds();
  bool soundended();

 private:
  struct Frame {
    double at = 0;
    Image image;
  };
  struct Codec;
  void run();
  bool openaudio();
  void queuesound();
  Image newpicture(int width, int height);
  void keepspare(PixelBytes&& pixels);

  std::unique_ptr<Codec> codec_;
  double seconds_ = 0;
  bool opaque_ = false;
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Frame> frames_;
  std::vector<PixelBytes> spare_;  // storage of pictures shown or dropped
  std::deque<float> sound_;  // interleaved stereo
  long long soundread_ = 0;  // frames
  double decodedto_ = -1;  // time of the newest picture decoded
  bool ended_ = false;
  bool soundended_ = false;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace qv::video
