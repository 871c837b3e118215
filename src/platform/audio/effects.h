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
  // Whether this instance can also process the signal of `fresh`, an instance
  // that has never processed anything, so that the output of the sum of both
  // inputs is the sum of both outputs: linear effects of the same kind with
  // the same parameters and, where they sweep, at the same point of the sweep.
  virtual bool canserve(const Effect& fresh) const { return false; }
};

// nullptr for an unknown type.
std::unique_ptr<Effect> makeeffect(int type);

}  // namespace qv::audio
