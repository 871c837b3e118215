// Effect sends: one effect instance processing the summed signal of every
// channel whose effect it can serve (linear effects of the same kind and
// parameters), in place of one instance per channel. The sum of the outputs is
// the output of the sum, so the mix is the same at a fraction of the work.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/audio/effects.h"

namespace qv::audio {

struct Send {
  std::unique_ptr<Effect> effect;
  std::vector<float> input;  // this block's sum of its channels' stereo signals
  bool fed = false;          // a channel fed it in this block
};

class SendTable {
 public:
  // The send whose effect can serve `fresh` (an effect that has never
  // processed anything), made with a copy of it when there is none; nullptr
  // for an effect that cannot be shared.
  std::shared_ptr<Send> join(const Effect& fresh);
  // Adds `volume` x the block of `frames` frames of one or two channels to the
  // send's stereo input (one channel goes to both sides).
  void feed(const std::shared_ptr<Send>& send, const float* signal, std::size_t frames,
            int channels, float volume);
  // Runs every send fed in this block through its effect into `mix`. A send
  // nobody fed stands still, as an effect does on a channel that is not playing.
  void mixinto(float* mix, std::size_t frames);

 private:
  std::vector<std::weak_ptr<Send>> sends_;
  std::vector<std::shared_ptr<Send>> fed_;
};

}  // namespace qv::audio
