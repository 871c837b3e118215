// A channel's data path, from its source or procedure to the mix.
#include "platform/audio/channel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qv::audio {

namespace {

// In 16-bit mode, -32768 becomes -1.0 and 16384 becomes 0.5. The samples are copied with memcpy
// because the byte buffer need not be aligned for int16_t.
void tofloat(const unsigned char* in, float* out, std::size_t samples, int samplebytes) {
  if (samplebytes == 4) {
    std::memcpy(out, in, samples * 4);
    return;
  }
  for (std::size_t i = 0; i < samples; ++i) {
    std::int16_t v;
    std::memcpy(&v, in + i * 2, 2);
    out[i] = static_cast<float>(v) / 32768.0f;
  }
}

void fromfloat(const float* in, unsigned char* out, std::size_t samples, int samplebytes) {
  if (samplebytes == 4) {
    std::memcpy(out, in, samples * 4);
    return;
  }
  std::vector<std::int16_t> v(samples);
  tosixteen(in, v.data(), samples);
  std::memcpy(out, v.data(), samples * 2);
}

}  // namespace

// A channel with more than one channel is mixed as two. playfreq starts at the channel's own rate,
// so a 22050 Hz file already differs from the 44100 Hz mix and gets converted.
Channel::Channel(Handle h, ChannelKind k, std::uint32_t f, int rate, int channels)
    : handle(h),
      kind(k),
      flags(f),
      freq(rate),
      chans(channels),
      mixchans(channels > 1 ? 2 : 1),
      samplebytes((f & floatsamples) ? 4 : 2),
      playfreq(static_cast<float>(rate)) {}

// A procedure channel has no source and succeeds with only its flags and converter reset.
bool Channel::rewind() {
  finished = false;
  readable = true;
  position = 0;
  if (converter_) converter_->reset();
  return source ? source->seek(0) : true;
}

// On failure nothing changes. Procedure channels and negative frames always fail.
bool Channel::seekframe(std::int64_t frame) {
  if (!source || frame < 0 || !source->seek(frame)) return false;
  position = frame;
  readable = true;
  finished = false;
  if (converter_) converter_->reset();
  return true;
}

// count, got and position are in frames, while `out` advances by got x chans samples. Example: a
// looping 100-frame source asked for 150 reads 100, seeks to 0, then reads 50.
template <class Sample>
std::size_t Channel::readsource(Sample* out, std::size_t count) {
  if (!readable || !source) return 0;
  std::size_t got = 0;
  bool wrapped = false;
  while (got < count) {
    std::size_t n = source->read(out + got * static_cast<std::size_t>(chans), count - got);
    got += n;
    position += static_cast<std::int64_t>(n);
    if (n > 0) wrapped = false;
    if (got == count) break;
    // `wrapped` stops an empty looping source from seeking forever: an empty read right after a
    // wrap ends the channel instead.
    if ((flags & loop) && !wrapped && source->seek(0)) {
      position = 0;
      wrapped = true;  // a second empty read after wrapping means no data at all
      continue;
    }
    readable = false;
    break;
  }
  // The read that reaches the known end already ends the channel.
  if (readable && !(flags & loop) && source->frames() >= 0 && position >= source->frames())
    readable = false;
  return got;
}

// Returns whole frames only. A procedure that reports more than `want` is capped there, and a
// trailing partial frame is dropped.
std::size_t Channel::readprocedure(float* out, std::size_t count, bool fillstall) {
  if (!readable || !proc) return 0;
  std::size_t want = count * static_cast<std::size_t>(framebytes());
  if (bytes_.size() < want) bytes_.resize(want);  // the procedure says how much it wrote
  std::uint32_t r = proc(handle, bytes_.data(), static_cast<std::uint32_t>(want), user);
  std::size_t n = std::min<std::size_t>(r & ~streamend, want);
  std::size_t frames = n / static_cast<std::size_t>(framebytes());
  tofloat(bytes_.data(), out, frames * static_cast<std::size_t>(chans), samplebytes);
  position += static_cast<std::int64_t>(frames);
  // After the end flag the channel reads nothing further, so the next call returns 0.
  if (r & streamend) {
    readable = false;
  } else if (fillstall && frames < count) {
    // Less than asked without the end: the stream stalls, heard as silence.
    std::fill(out + frames * static_cast<std::size_t>(chans), out + count * static_cast<std::size_t>(chans), 0.0f);
    frames = count;
  }
  return frames;
}

// Returns bytes, not frames: a length that is not a whole number of frames is cut down to whole
// frames.
std::int64_t Channel::getdata(void* buffer, std::uint32_t length) {
  if (!decodeonly() || !readable) return -1;
  std::size_t frames = length / static_cast<std::uint32_t>(framebytes());
  // 16-bit file data skips the float round trip and is copied as read.
  if (samplebytes == 2 && kind != ChannelKind::procedure) {
    // Straight from the source, which may hold 16-bit samples itself.
    raw16_.resize(frames * static_cast<std::size_t>(chans));
    const std::size_t got = readsource(raw16_.data(), frames);
    std::memcpy(buffer, raw16_.data(), got * static_cast<std::size_t>(framebytes()));
    return static_cast<std::int64_t>(got) * framebytes();
  }
  raw_.resize(frames * static_cast<std::size_t>(chans));
  std::size_t got = kind == ChannelKind::procedure ? readprocedure(raw_.data(), frames, false)
                                                   : readsource(raw_.data(), frames);
  fromfloat(raw_.data(), static_cast<unsigned char*>(buffer), got * static_cast<std::size_t>(chans),
            samplebytes);
  return static_cast<std::int64_t>(got) * framebytes();
}

// Writes mixchans samples per frame. Sources with more than two channels keep only their first
// two.
std::size_t Channel::pullframes(float* frames, std::size_t count) {
  std::size_t got;
  if (chans <= 2) {
    got = kind == ChannelKind::procedure ? readprocedure(frames, count, true)
                                         : readsource(frames, count);
  } else {
    raw_.resize(count * static_cast<std::size_t>(chans));
    got = kind == ChannelKind::procedure ? readprocedure(raw_.data(), count, true)
                                         : readsource(raw_.data(), count);
    for (std::size_t i = 0; i < got; ++i) {
      frames[i * 2] = raw_[i * static_cast<std::size_t>(chans)];
      frames[i * 2 + 1] = raw_[i * static_cast<std::size_t>(chans) + 1];
    }
  }
  return got;
}

// Each call fills exactly `frames` stereo frames of `mix`, adding to what is there. A short read
// silences the rest and ends the channel.
void Channel::mixinto(float* mix, std::size_t frames, SendTable& sends) {
  // Converted in the channel's own layout (half the work for mono), then
  // spread to stereo for the effects and the mix.
  block_.resize(frames * 2);
  float* b = block_.data();
  std::size_t got = 0;
  // Direct reads go on until a read returns nothing.
  if (!converter_ && playfreq == static_cast<float>(mixrate)) {
    while (got < frames) {
      std::size_t n = pullframes(b + got * static_cast<std::size_t>(mixchans), frames - got);
      if (n == 0) break;
      got += n;
    }
  } else {
    // Music gets the finer conversion; the many short sounds of the rings,
    // all procedure streams, the cheaper one.
    if (!converter_)
      converter_ = std::make_unique<RateConverter>(*this, mixchans, kind != ChannelKind::procedure);
    // The converter is made once the rate first differs and is kept from then on. Example:
    // playfreq 22050 gives ratio 2.0, two mix frames per source frame.
    got = converter_->convert(static_cast<double>(mixrate) / playfreq, b, frames);
  }
  if (got < frames) {
    const auto width = static_cast<std::size_t>(mixchans);
    std::fill(b + got * width, b + frames * width, 0.0f);
    isplaying = false;
    finished = true;
  }
  // A lone effect not yet run in place is handed to the shared send with the channel's volume. The
  // channel then adds nothing to `mix` itself.
  if (effects.size() == 1) {
    AttachedEffect& a = effects.front();
    if (!a.send && !a.ran) a.send = sends.join(*a.effect);
    if (a.send) {
      sends.feed(a.send, b, frames, mixchans, volume);
      return;
    }
  }
  // The mono data is spread backwards from the end, because b[i] must be read before index i x 2
  // overwrites it.
  if (mixchans == 1)
    for (std::size_t i = frames; i-- > 0;) b[i * 2] = b[i * 2 + 1] = b[i];
  for (auto& e : effects) {
    e.effect->process(b, frames);
    e.ran = true;
  }
  // Volume is applied after the effects, as the engine header states.
  for (std::size_t i = 0; i < frames * 2; ++i) mix[i] += b[i] * volume;
}

}  // namespace qv::audio
