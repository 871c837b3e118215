// libsamplerate in its callback mode: the ratio may change between calls and
// the converter glides to it within the next block.
#include "platform/audio/rateconverter.h"

#include <samplerate.h>

namespace qv::audio {

namespace {
constexpr std::size_t chunkframes = 256;
}

RateConverter::RateConverter(FramePuller& puller, int channels, bool fine)
    : puller_(puller), channels_(channels), chunk_(chunkframes * static_cast<std::size_t>(channels)) {
  int error = 0;
  state_ = src_callback_new(&RateConverter::supply, fine ? SRC_SINC_FASTEST : SRC_LINEAR,
                            channels, &error, this);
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
  if (!state_) return 0;
  long got = src_callback_read(state_, ratio, static_cast<long>(count), frames);
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

void RateConverter::reset() {
  if (state_) src_reset(state_);
}

}  // namespace qv::audio
