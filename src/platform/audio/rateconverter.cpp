// libsamplerate in its callback mode (the ratio may change between calls and
// the converter glides to it within the next block), and linear interpolation.
#include "platform/audio/rateconverter.h"

#include <samplerate.h>

#include <cmath>
#include <cstdint>
#include <type_traits>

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
  // When the step and the position are whole multiples of 2^-32 (a source at
  // a half or a quarter of the mixing rate), every sum of them is exact, and
  // the same sums in 32.32 fixed point do not wait on floating-point adds.
  const double fixedstep = step * 0x1p32, fixedposition = position_ * 0x1p32;
  const bool fixed = fixedstep == std::floor(fixedstep) && fixedstep < 0x1p40 &&
                     fixedposition == std::floor(fixedposition) && fixedposition >= 0 &&
                     fixedposition < 0x1p40;
  if (channels_ == 2)
    return fixed ? interpolate<2, std::uint64_t>(step, out, count)
                 : interpolate<2, double>(step, out, count);
  return fixed ? interpolate<1, std::uint64_t>(step, out, count)
               : interpolate<1, double>(step, out, count);
}

template <int Channels, class Position>
std::size_t RateConverter::interpolate(double step, float* out, std::size_t count) {
  constexpr bool fixed = std::is_integral_v<Position>;
  constexpr double scale = fixed ? 0x1p32 : 1.0;
  constexpr auto one = static_cast<Position>(scale);
  const auto stride = static_cast<Position>(step * scale);
  std::size_t made = 0;
  for (;;) {
    // The loop runs on copies of the state, which the stores into `out`
    // cannot overwrite, so they stay in registers.
    const float* chunk = chunk_.data();
    std::size_t next = next_;
    const std::size_t held = held_;
    float older[Channels], newer[Channels];
    for (int c = 0; c < Channels; ++c) older[c] = older_[c], newer[c] = newer_[c];
    auto position = static_cast<Position>(position_ * scale);
    bool refill = false;
    while (made < count) {
      for (; position >= one && next < held; ++next, position -= one)
        for (int c = 0; c < Channels; ++c) {
          older[c] = newer[c];
          newer[c] = chunk[next * Channels + c];
        }
      if (position >= one) {
        refill = true;  // the chunk is used up
        break;
      }
      const auto t = static_cast<float>(static_cast<double>(position) / scale);
      for (int c = 0; c < Channels; ++c) *out++ = older[c] + t * (newer[c] - older[c]);
      position += stride;
      ++made;
    }
    next_ = next;
    for (int c = 0; c < Channels; ++c) older_[c] = older[c], newer_[c] = newer[c];
    position_ = static_cast<double>(position) / scale;
    // The puller may call back into the engine, so the state is stored first.
    if (!refill || !advance()) return made;
    position_ -= 1.0;
    // Below zero only when the puller restarted the channel, which resets this.
    if constexpr (fixed)
      if (position_ < 0) return made + interpolate<Channels, double>(step, out, count - made);
  }
}

void RateConverter::reset() {
  if (state_) src_reset(state_);
  next_ = held_ = 0;
  older_[0] = older_[1] = newer_[0] = newer_[1] = 0;
  position_ = 0;
  primed_ = ended_ = false;
}

}  // namespace qv::audio
