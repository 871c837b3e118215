// libsamplerate in its callback mode (the ratio may change between calls and
// the converter glides to it within the next block), and linear interpolation.
#include "platform/audio/rateconverter.h"

#include <samplerate.h>

namespace qv::audio {

namespace {
constexpr std::size_t chunkframes = 256;
}

RateConverter::RateConverter(FramePuller& puller, int channels, bool fine)
    : puller_(puller),
      channels_(channels),
      fine_(fine),
      chunk_(chunkframes * static_cast<std::size_t>(channels)) {
  if (!fine) return;
  int error = 0;
  state_ = src_callback_new(&RateConverter::supply, SRC_SINC_FASTEST, channels, &error, this);
}

RateConverter::~RateConverter() {
  if (state_) src_delete(state_);
}

long RateConverter::supply(void* self, float** data) {
  auto* me = static_cast<RateConverter*>(self);
  *data = me->chunk_.data();
  return static_cast<long>(me->puller_.pullframes(me->chunk_.data(), chunkframes));
}

std::size_t RateConverter::convert(double ratio, float* frames, std::size_t count) {
  if (!fine_) return linear(ratio, frames, count);
  if (!state_) return 0;
  long got = src_callback_read(state_, ratio, static_cast<long>(count), frames);
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool RateConverter::advance() {
  if (next_ == held_) {
    if (ended_) return false;
    held_ = puller_.pullframes(chunk_.data(), chunkframes);
    next_ = 0;
    if (held_ == 0) {
      ended_ = true;
      return false;
    }
  }
  const float* f = chunk_.data() + next_++ * static_cast<std::size_t>(channels_);
  for (int c = 0; c < channels_; ++c) {
    older_[c] = newer_[c];
    newer_[c] = f[c];
  }
  return true;
}

std::size_t RateConverter::linear(double ratio, float* out, std::size_t count) {
  if (!primed_) {
    // The output starts on the first frame.
    if (!advance() || !advance()) return 0;
    primed_ = true;
  }
  const double step = 1.0 / ratio;  // input frames per output frame
  std::size_t made = 0;
  for (; made < count; ++made) {
    while (position_ >= 1.0) {
      if (!advance()) return made;
      position_ -= 1.0;
    }
    const auto t = static_cast<float>(position_);
    *out++ = older_[0] + t * (newer_[0] - older_[0]);
    if (channels_ == 2) *out++ = older_[1] + t * (newer_[1] - older_[1]);
    position_ += step;
  }
  return made;
}

void RateConverter::reset() {
  if (state_) src_reset(state_);
  next_ = held_ = 0;
  older_[0] = older_[1] = newer_[0] = newer_[1] = 0;
  position_ = 0;
  primed_ = ended_ = false;
}

}  // namespace qv::audio
