// The effects a channel can carry: FreeVerb reverberation (from STK), echo,
// chorus, distortion and phaser, each on stereo frames at the mixing rate.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/audio.h"

namespace qv::audio {

class Effect {
 public:
  virtual ~Effect() = default;
  virtual int type() const = 0;
  virtual void process(float* stereo, std::size_t frames) = 0;
  virtual EffectParams params() const = 0;
  // False when the parameters are of another kind.
  virtual bool setparams(const EffectParams& p) = 0;
};

// nullptr for an unknown type.
std::unique_ptr<Effect> makeeffect(int type);

}  // namespace qv::audio
