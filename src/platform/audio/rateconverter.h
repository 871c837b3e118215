// Sample-rate conversion of a channel's signal (mono or stereo) to the mixing
// rate, pulling the channel's frames as it needs them: libsamplerate's sinc
// converter, or linear interpolation between neighbouring frames.
#pragma once

#include <cstddef>
#include <vector>

struct SRC_STATE_tag;

namespace qv::audio {

class FramePuller {
 public:
  virtual ~FramePuller() = default;
  // Up to `count` frames of one or two channels at the channel's own rate;
  // fewer at the end.
  virtual std::size_t pullframes(float* frames, std::size_t count) = 0;
};

class RateConverter {
 public:
  // `fine`: band-limited sinc conversion; otherwise linear interpolation, done
  // here: for the many short sounds libsamplerate's linear converter cost
  // several times as much.
  RateConverter(FramePuller& puller, int channels, bool fine);
  ~RateConverter();
  RateConverter(const RateConverter&) = delete;
  RateConverter& operator=(const RateConverter&) = delete;

  bool ok() const { return !fine_ || state_ != nullptr; }
  // `count` frames at `ratio` (output rate / input rate); fewer only once the
  // input has ended and everything buffered is out.
  std::size_t convert(double ratio, float* frames, std::size_t count);
  void reset();

 private:
  static long supply(void* self, float** data);
  std::size_t linear(double ratio, float* frames, std::size_t count);
  template <int Channels, class Position>
  std::size_t interpolate(double step, float* frames, std::size_t count);
  // The next input frame into the newer of the two held; false at the end.
  bool advance();

  FramePuller& puller_;
  int channels_;
  bool fine_;
  SRC_STATE_tag* state_ = nullptr;
  std::vector<float> chunk_;
  // Linear: the chunk's unread frames, the two frames the output lies
  // between and how far it is from the older one (a frame = 1).
  std::size_t next_ = 0, held_ = 0;
  float older_[2] = {0, 0}, newer_[2] = {0, 0};
  double position_ = 0;
  bool primed_ = false, ended_ = false;
};

}  // namespace qv::audio
