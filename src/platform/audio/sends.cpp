// Effect sends.
#include "platform/audio/sends.h"

#include <algorithm>

namespace qv::audio {

std::shared_ptr<Send> SendTable::join(const Effect& fresh) {
  // Sends no longer held by any channel are dropped first, so they are never matched or fed again.
  std::erase_if(sends_, [](const std::weak_ptr<Send>& w) { return w.expired(); });
  for (const auto& w : sends_)
    if (auto s = w.lock(); s && s->effect->canserve(fresh)) return s;
  auto effect = makeeffect(fresh.type());
  // A new send is made only when an effect of the same type takes the same parameters and can then
  // serve `fresh`; otherwise the caller gets nullptr.
  if (!effect || !effect->setparams(fresh.params()) || !effect->canserve(fresh)) return nullptr;
  auto s = std::make_shared<Send>();
  s->effect = std::move(effect);
  sends_.push_back(s);
  return s;
}

void SendTable::feed(const std::shared_ptr<Send>& send, const float* signal, std::size_t frames,
                     int channels, float volume) {
  // The first feed in a block zeroes a stereo input sized for this block and lists the send once
  // in `fed_`, so later feeds only add to it.
  if (!send->fed) {
    send->fed = true;
    send->input.assign(frames * 2, 0.0f);
    fed_.push_back(send);
  }
  float* in = send->input.data();
  if (channels == 1) {
    // Mono is copied to both sides: a sample of 0.5 at volume 0.8 adds 0.4 left and 0.4 right.
    for (std::size_t i = 0; i < frames; ++i) {
      const float x = signal[i] * volume;
      in[i * 2] += x;
      in[i * 2 + 1] += x;
    }
    return;
  }
  for (std::size_t i = 0; i < frames * 2; ++i) in[i] += signal[i] * volume;
}

void SendTable::mixinto(float* mix, std::size_t frames) {
  for (const auto& s : fed_) {
    s->effect->process(s->input.data(), frames);
    const float* out = s->input.data();
    for (std::size_t i = 0; i < frames * 2; ++i) mix[i] += out[i];
    // Clearing the flag lets the next block's first feed start from silence again.
    s->fed = false;
  }
  fed_.clear();
}

}  // namespace qv::audio
