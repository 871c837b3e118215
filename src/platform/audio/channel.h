// One channel of the audio engine and its data path: reading its source or
// procedure, converting its rate, its effects and its volume into the mix.
// The engine calls all of this with its lock held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/audio/decoders.h"
#include "platform/audio/effects.h"
#include "platform/audio/rateconverter.h"
#include "platform/audio/sends.h"

namespace qv::audio {

enum class ChannelKind { file, music, procedure };

struct AttachedEffect {
  Handle handle = 0;
  int priority = 0;
  std::unique_ptr<Effect> effect;
  // The send that processes this effect's signal with that of other channels;
  // the effect itself then stays unused. Taken only by an effect that has
  // never run on its own, and left when its parameters change.
  std::shared_ptr<Send> send;
  bool ran = false;
};

class Channel final : public FramePuller {
 public:
  Channel(Handle h, ChannelKind kind, std::uint32_t flags, int freq, int chans);

  Handle handle;
  ChannelKind kind;
  std::uint32_t flags;
  int freq;    // the channel's own rate
  int chans;
  int mixchans;  // 1 or 2: what is converted and sent through the effects' input
  int samplebytes;
  std::unique_ptr<Source> source;
  StreamProc proc = nullptr;
  void* user = nullptr;
  Handle feed = 0;
  std::int64_t padding = 0;

  bool readable = true;  // the source has data left (decode: not stopped either)
  bool finished = false;  // played to its end; playing again starts over
  std::int64_t position = 0;  // frames taken from the source or procedure
  bool isplaying = false;
  bool startset = false;  // positioned while standing still: the next play starts there
  float volume = 1.0f;
  float playfreq;
  std::vector<AttachedEffect> effects;

  bool decodeonly() const { return (flags & audio::decodeonly) != 0; }
  int framebytes() const { return chans * samplebytes; }
  // Rewinds to the start and makes the channel readable again.
  bool rewind();
  bool seekframe(std::int64_t frame);
  // Decode read in the channel's format; -1 when nothing can be read.
  std::int64_t getdata(void* buffer, std::uint32_t length);
  // Adds up to `frames` stereo frames of this channel into `mix`, or into the
  // send of its one effect; a channel that runs out stops and is marked finished.
  void mixinto(float* mix, std::size_t frames, SendTable& sends);

  // Frames in the mix layout: mono stays mono, beyond two channels the front pair.
  std::size_t pullframes(float* frames, std::size_t count) override;

 private:
  template <class Sample>
  std::size_t readsource(Sample* interleaved, std::size_t count);
  std::size_t readprocedure(float* interleaved, std::size_t count, bool fillstall);

  std::unique_ptr<RateConverter> converter_;
  std::vector<float> raw_;
  std::vector<std::int16_t> raw16_;
  std::vector<unsigned char> bytes_;
  std::vector<float> block_;
};

}  // namespace qv::audio
