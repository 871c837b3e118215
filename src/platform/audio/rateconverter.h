// Sample-rate conversion of a channel's signal (mono or stereo) to the mixing
// rate, with libsamplerate pulling the channel's frames as it needs them.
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
  // `fine`: band-limited sinc conversion; otherwise linear interpolation,
  // about a third of the cost.
  RateConverter(FramePuller& puller, int channels, bool fine);
  ~RateConverter();
  RateConverter(const RateConverter&) = delete;
  RateConverter& operator=(const RateConverter&) = delete;

  bool ok() const { return state_ != nullptr; }
  // `count` frames at `ratio` (output rate / input rate); fewer only once the
  // input has ended and everything buffered is out.
  std::size_t convert(double ratio, float* frames, std::size_t count);
  void reset();

 private:
  static long supply(void* self, float** data);

  FramePuller& puller_;
  int channels_;
  SRC_STATE_tag* state_ = nullptr;
  std::vector<float> chunk_;
};

}  // namespace qv::audio
