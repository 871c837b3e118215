// The engine's table of channels and effects, its lock, the outputs and the
// operations of audio.h. Every operation and the whole of each mixing block
// run under one recursive lock, so a channel is never freed while it is mixed
// and stream procedures may call back into the engine.
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "platform/audio.h"
#include "platform/audio/channel.h"
#include "platform/audio/outputs.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace qv::audio {

namespace {

// Channels and sends are mixed in slices of at most this many frames: 2500 frames run as 1024,
// 1024 and 452.
constexpr std::size_t mixblock = 1024;

// The single engine state. Every operation and mix reach its fields only with lock held.
struct Engine {
  std::recursive_mutex lock;
  bool up = false;
  bool paused = false;
  Output kind = Output::none;
  std::unique_ptr<OutputDevice> device;
  std::map<Handle, std::unique_ptr<Channel>> channels;
  // Channels and effects draw handles from one space (see newhandle). This map leads from an
  // effect handle back to its channel.
  std::map<Handle, Handle> fxowner;  // effect -> its channel
  SendTable sends;
  Handle next = 1;

  // Closes the device first, so the mixing thread stops before the channels it reads are
  // destroyed.
  ~Engine() {
    if (device) device->close();
    channels.clear();
  }
};

// Constructed on first use and shared by every operation.
Engine& engine() {
  static Engine e;
  return e;
}

// Each thread reads the error of its own last failing call.
thread_local std::string lasterrortext;

// Records the reason for lasterror and returns a failure value, so an operation can fail in one
// return statement.
bool fail(std::string text) {
  lasterrortext = std::move(text);
  return false;
}

template <class T>
T failwith(T result, std::string text) {
  lasterrortext = std::move(text);
  return result;
}

// Denormals in the reverberation's feedback loops would cost far more than
// their inaudible precision is worth.
class FlushDenormals {
#if defined(__SSE__)
 public:
  // Sets the MXCSR flush-to-zero (0x8000) and denormals-are-zero (0x40) bits for the mixing call,
  // and restores the caller's mode on exit.
  FlushDenormals() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | 0x8040); }
  ~FlushDenormals() { _mm_setcsr(saved_); }

 private:
  unsigned saved_;
#endif
};

Channel* find(Handle h) {
  auto& e = engine();
  auto it = e.channels.find(h);
  if (it == e.channels.end()) {
    // Handle 0 gets its own message, since the creation calls return 0 when they fail.
    fail(h == 0 ? "no channel (handle 0)" : "unknown or freed channel");
    return nullptr;
  }
  return it->second.get();
}

AttachedEffect* findfx(Handle fx) {
  auto& e = engine();
  auto it = e.fxowner.find(fx);
  if (it == e.fxowner.end()) {
    fail("unknown effect");
    return nullptr;
  }
  // at() finds the owner, because channelfree, channelremovefx and shutdown erase fxowner entries
  // together with their effects.
  for (auto& a : e.channels.at(it->second)->effects)
    if (a.handle == fx) return &a;
  return nullptr;
}

Handle newhandle() {
  auto& e = engine();
  while (e.next == 0 || e.channels.count(e.next) || e.fxowner.count(e.next)) ++e.next;
  return e.next++;
}

// The channel was built with its handle, so the map key and the channel's own handle agree.
Handle add(std::unique_ptr<Channel> c) {
  Handle h = c->handle;
  engine().channels.emplace(h, std::move(c));
  return h;
}

void mix(float* out, std::size_t frames) {
  FlushDenormals guard;
  auto& e = engine();
  std::lock_guard g(e.lock);
  // The output is zeroed even when the engine is down, so a stopped engine plays silence.
  std::fill(out, out + frames * 2, 0.0f);
  if (!e.up) return;
  for (std::size_t done = 0; done < frames; done += mixblock) {
    std::size_t n = std::min(mixblock, frames - done);
    float* o = out + done * 2;
    for (auto& [h, c] : e.channels)
      if (c->isplaying && (!e.paused || (c->flags & pauseexempt))) c->mixinto(o, n, e.sends);
    // Effect sends are mixed after every channel of the slice has added its signal into them.
    e.sends.mixinto(o, n);
  }
  for (std::size_t i = 0; i < frames * 2; ++i) {
    float x = out[i];
    // Final guard: NaN becomes silence and anything else is clipped to -1..1.
    out[i] = x != x ? 0.0f : std::clamp(x, -1.0f, 1.0f);
  }
}

}  // namespace

std::string lasterror() { return lasterrortext; }

bool init(Output output) {
  auto& e = engine();
  std::unique_ptr<OutputDevice> device;
  {
    std::lock_guard g(e.lock);
    // The running state is checked under the lock, but the device is opened after the lock is
    // released, because its callback, mix, takes the same lock.
    if (e.up) return fail("the audio engine is already running");
  }
  device = makeoutput(output);
  std::string error;
  // A null device is accepted and brings the engine up without an opened output.
  if (device && !device->open(&mix, error)) return fail(error);
  std::lock_guard g(e.lock);
  e.device = std::move(device);
  e.kind = output;
  e.paused = false;
  e.up = true;
  return true;
}

void shutdown() {
  auto& e = engine();
  std::unique_ptr<OutputDevice> device;
  {
    std::lock_guard g(e.lock);
    // up is cleared first, so a mix that still runs returns silence without touching any channel.
    e.up = false;
    device = std::move(e.device);
  }
  if (device) device->close();  // waits for the mixing thread, which needs the lock
  std::lock_guard g(e.lock);
  // Channels are destroyed only after the device is closed, so no mix can still be reading one.
  e.channels.clear();
  e.fxowner.clear();
}

bool initialized() {
  auto& e = engine();
  std::lock_guard g(e.lock);
  return e.up;
}

namespace {
// SDL holds its device lock around our callback, which takes ours: the device
// is paused or resumed only without our lock held, or the two would deadlock.
// A pause leaves the device running for the channels exempt from it; the
// mixer holds the others. Only a stop pauses the device itself.
bool setpaused(bool paused, bool stopchannels) {
  auto& e = engine();
  OutputDevice* device;
  {
    std::lock_guard g(e.lock);
    if (!e.up) return fail("the audio engine is not running");
    e.paused = paused;
    if (stopchannels)
      for (auto& [h, c] : e.channels) c->isplaying = false;
    device = e.device.get();
  }
  if (device && (stopchannels || !paused)) device->setpaused(paused);
  return true;
}
}  // namespace

bool start() { return setpaused(false, false); }
bool pause() { return setpaused(true, false); }
bool stop() { return setpaused(true, true); }

bool render(float* out, std::size_t frames) {
  auto& e = engine();
  {
    std::lock_guard g(e.lock);
    // Only the buffer output is pulled by the caller. mix takes the lock again itself.
    if (!e.up || e.kind != Output::buffer) return fail("rendering needs the buffer output");
  }
  mix(out, frames);
  return true;
}

Handle streamcreatefile(const std::string& path, std::uint32_t flags) {
  auto& e = engine();
  std::lock_guard g(e.lock);
  if (!e.up) return failwith<Handle>(0, "the audio engine is not running");
  std::string error;
  // A decode channel read in 16-bit samples keeps a short sound in them.
  auto src = opensoundfile(path, (flags & decodeonly) && !(flags & floatsamples), error);
  if (!src) return failwith<Handle>(0, error);
  // The unicodename flag is removed from the stored flags, so channelgetinfo and channelflags
  // never report it.
  auto c = std::make_unique<Channel>(newhandle(), ChannelKind::file, flags & ~unicodename,
                                     src->rate(), src->channels());
  c->source = std::move(src);
  return add(std::move(c));
}

Handle musicload(const std::string& path, std::uint32_t flags) {
  auto& e = engine();
  std::lock_guard g(e.lock);
  if (!e.up) return failwith<Handle>(0, "the audio engine is not running");
  std::string error;
  // The loop flag is handed to the module at load time, since modules loop by themselves.
  auto src = openmodule(path, (flags & loop) != 0, error);
  if (!src) return failwith<Handle>(0, error);
  auto c = std::make_unique<Channel>(newhandle(), ChannelKind::music, flags & ~unicodename,
                                     src->rate(), src->channels());
  c->source = std::move(src);
  return add(std::move(c));
}

Handle streamcreate(std::uint32_t freq, std::uint32_t chans, std::uint32_t flags, StreamProc proc,
                    void* user) {
  auto& e = engine();
  std::lock_guard g(e.lock);
  if (!e.up) return failwith<Handle>(0, "the audio engine is not running");
  if (freq < 1 || freq > 384000 || chans < 1 || chans > 8 || !proc)
    return failwith<Handle>(0, "a stream needs a rate of 1..384000 Hz, 1..8 channels and a procedure");
  auto c = std::make_unique<Channel>(newhandle(), ChannelKind::procedure, flags & ~unicodename,
                                     static_cast<int>(freq), static_cast<int>(chans));
  c->proc = proc;
  c->user = user;
  return add(std::move(c));
}

bool channelfree(Handle h) {
  auto& e = engine();
  std::lock_guard g(e.lock);
  Channel* c = find(h);
  if (!c) return false;
  // Effect handles are released along with the channel, so fxowner never points at a freed
  // channel.
  for (auto& a : c->effects) e.fxowner.erase(a.handle);
  e.channels.erase(h);
  return true;
}

std::optional<ChannelInfo> channelgetinfo(Handle h) {
  std::lock_guard g(engine().lock);
  Channel* c = find(h);
  if (!c) return std::nullopt;
  return ChannelInfo{static_cast<std::uint32_t>(c->freq), static_cast<std::uint32_t>(c->chans),
                     c->flags};
}

std::int64_t channelgetdata(Handle h, void* buffer, std::uint32_t length) {
  std::lock_guard g(engine().lock);
  Channel* c = find(h);
  if (!c) return -1;
  if (!c->decodeonly()) return failwith<std::int64_t>(-1, "only decode channels are read");
  std::int64_t n = c->getdata(buffer, length);
  if (n < 0) fail("the channel has ended or is stopped");
  return n;
}

int channelisactive(Handle h) {
  std::lock_guard g(engine().lock);
  Channel* c = find(h);
  if (!c) return stopped;
  // A decode channel is never played, so it counts as playing for as long as it can still be read.
  if (c->decodeonly()) return c->readable ? playing : stopped;
  return c->isplaying ? playing : stopped;
}

std::int64_t channelseconds2bytes(Handle h, double seconds) {
  std::lock_guard g(engine().lock);
  Channel* c = find(h);
  if (!c) return -1;
  // !(seconds >= 0) also rejects NaN. The upper bound keeps the frame count far from int64
  // overflow.
  if (!(seconds >= 0) || seconds > 1e7) return failwith<std::int64_t>(-1, "seconds out of range");
  // The epsilon lets a product that rounding leaves a hair under a whole number still count that
  // frame. For example, 0.1 s at 44100 Hz is 4410 frames, which for 16-bit stereo is 17640 bytes.
  auto frames = static_cast<std::int64_t>(std::floor(seconds * c->freq + 1e-6));
  return frames * c->framebytes();
}

double channelbytes2seconds(Handle h, std::int64_t bytes) {
  std::lock_guard g(engine().lock);
  Channel* c = find(h);
  if (!c) return -1;
  if (bytes < 0) return failwith<std::int64_t>(-1, "negative byte count");
  // Bytes divided by bytes per second: 176400 bytes at 44100 Hz with 4-byte frames is 1 second.
  return static_cast<double>(bytes) / (static_cast<double>(c->freq) * c->framebytes());
}

std::int64_t channelgetlength(Handle h, int mode) {
  std::lock_guard g(engine().lock);
  Channel* c = find(h);
  if (!c) return -1;
  if (!c->source) return failwith<std::int64_t>(-1, "a procedure stream has no length");
  // The order count comes from the source, and file sources answer -1.
  if (mode == posmusicorder) return c->source->orders();
  if (mode != posbyte) return failwith<std::int64_t>(-1, "unknown length mode");
  std::int64_t frames = c->source->frames();
  // An unknown source length gives -1. Otherwise the result is frames times frame bytes.
  return frames < 0 ? -1 : frames * c->framebytes();
}

std::optional<float> channelgetattribute(Handle h, int attrib) {
  std::lock_guard g(engine().lock);
  Channel* c = find(h);
  if (!c) return std::nullopt;
  if (attrib == attribfreq) return c->playfreq;
  if (attrib == attribvol) return c->volume;
  fail("unknown attribute");
  return std::nullopt;
}

bool channelsetattribute(Handle h, int attrib, float value) {
  std::lock_guard g(engine().lock);
  Channel* c = find(h);
  if (!c) return false;
  if (value != value) return fail("the value is not a number");
  if (attrib == attribfreq) {
    // Limits keep the conversion ratio within what the converter takes.
    c->playfreq = value == 0 ? static_cast<float>(c->freq) : std::clamp(value, 200.0f, 352800.0f);
    return true;
  }
  if (attrib == attribvol) {
    // A volume outside 0..1 is clamped, not refused.
    c->volume = std::clamp(value, 0.0f, 1.0f);
    return true;
  }
  return fail("unknown attribute");
}

bool channelplay(Handle h, bool restart) {
  std::lock_guard g(engine().lock);
  Channel* c = find(h);
  if (!c) return false;
  if (c->decodeonly()) return fail("a decode channel is not played");
  // A position set while stopped is kept: playing starts from it instead of rewinding, even after
  // the channel ran to its end.
  if (c->startset) {
    c->finished = false;
  } else if ((restart || c->finished) && !c->rewind()) {
    return fail("the channel cannot restart");
  }
  c->startset = false;
  c->isplaying = true;
  return true;
}

bool channelstop(Handle h) {
  std::lock_guard g(engine().lock);
  Channel* c = find(h);
  if (!c) return false;
  if (c->decodeonly())
    c->readable = false;
  else
    c->isplaying = false;
  return true;
}

bool channelsetposition(Handle h, std::int64_t pos, int mode) {
  std::lock_guard g(engine().lock);
  Channel* c = find(h);
  if (!c) return false;
  if (!c->source) return fail("a procedure stream cannot be positioned");
  if (mode == posmusicorder) {
    // The order is in the low 16 bits and the row in the next 16: 0x00050003 is row 5 of order 3.
    auto order = static_cast<int>(pos & 0xFFFF), row = static_cast<int>((pos >> 16) & 0xFFFF);
    std::int64_t frame = c->source->seekorder(order, row);
    if (frame < 0) return fail("no such order");
    c->position = frame;
    c->readable = true;
    c->finished = false;
  } else {
    if (mode != posbyte || pos < 0) return fail("unknown position mode or negative position");
    // Bytes are floored to whole frames: with 4-byte frames, byte 10 seeks to frame 2.
    if (!c->seekframe(pos / c->framebytes())) return fail("position beyond the end");
  }
  // Only a stopped playable channel remembers the position for its next play. A playing one simply
  // continues from there.
  c->startset = !c->isplaying && !c->decodeonly();
  return true;
}

std::int64_t channelgetposition(Handle h, int mode) {
  std::lock_guard g(engine().lock);
  Channel* c = find(h);
  if (!c) return -1;
  if (mode != posbyte) return failwith<std::int64_t>(-1, "unknown position mode");
  return c->position * c->framebytes();
}

std::uint32_t channelflags(Handle h, std::uint32_t flags, std::uint32_t mask) {
  std::lock_guard g(engine().lock);
  Channel* c = find(h);
  if (!c) return 0xFFFFFFFFu;
  // Only loop and surround2 can change. Any other bits in flags are ignored.
  mask &= loop | surround2;
  c->flags = (c->flags & ~mask) | (flags & mask);
  // A module picks up the new loop state at once. The other sources keep the default setlooping,
  // which does nothing.
  if (c->source) c->source->setlooping((c->flags & loop) != 0);
  return c->flags;
}

Handle channelsetfx(Handle h, int type, int priority) {
  auto& e = engine();
  std::lock_guard g(e.lock);
  Channel* c = find(h);
  if (!c) return 0;
  if (c->decodeonly()) return failwith<Handle>(0, "effects go on playable channels");
  auto fx = makeeffect(type);
  if (!fx) return failwith<Handle>(0, "unknown effect type");
  Handle f = newhandle();
  // Highest priority first; among equals, in the order they were set.
  auto at = std::find_if(c->effects.begin(), c->effects.end(),
                         [&](const AttachedEffect& a) { return a.priority < priority; });
  // A new effect has no send and has not run, so it can still join a send.
  c->effects.insert(at, AttachedEffect{f, priority, std::move(fx), nullptr, false});
  e.fxowner.emplace(f, h);
  return f;
}

bool channelremovefx(Handle h, Handle fx) {
  auto& e = engine();
  std::lock_guard g(e.lock);
  Channel* c = find(h);
  if (!c) return false;
  auto it = std::find_if(c->effects.begin(), c->effects.end(),
                         [&](const AttachedEffect& a) { return a.handle == fx; });
  if (it == c->effects.end()) return fail("the effect is not on that channel");
  c->effects.erase(it);
  e.fxowner.erase(fx);
  return true;
}

std::optional<EffectParams> fxgetparameters(Handle fx) {
  std::lock_guard g(engine().lock);
  AttachedEffect* a = findfx(fx);
  if (!a) return std::nullopt;
  return a->effect->params();
}

bool fxsetparameters(Handle fx, const EffectParams& params) {
  std::lock_guard g(engine().lock);
  AttachedEffect* a = findfx(fx);
  if (!a) return false;
  const EffectParams before = a->effect->params();
  if (!a->effect->setparams(params)) return fail("parameters of another effect kind");
  // Setting identical parameters keeps the shared send. Any change drops this effect's hold on it.
  if (!(before == params)) a->send.reset();  // the send serves the old parameters
  return true;
}

namespace {
Channel* findstream(Handle h) {
  Channel* c = find(h);
  // Feed and padding belong only to procedure streams, and any other channel is refused with its
  // own message.
  if (c && c->kind != ChannelKind::procedure) {
    fail("not a procedure stream");
    return nullptr;
  }
  return c;
}
}  // namespace

bool setstreamfeed(Handle stream, Handle source) {
  std::lock_guard g(engine().lock);
  Channel* c = findstream(stream);
  if (!c) return false;
  c->feed = source;
  return true;
}

Handle streamfeed(Handle stream) {
  std::lock_guard g(engine().lock);
  Channel* c = findstream(stream);
  return c ? c->feed : 0;
}

bool setstreampadding(Handle stream, std::int64_t bytes) {
  std::lock_guard g(engine().lock);
  Channel* c = findstream(stream);
  if (!c) return false;
  c->padding = bytes;
  return true;
}

std::int64_t streampadding(Handle stream) {
  std::lock_guard g(engine().lock);
  Channel* c = findstream(stream);
  return c ? c->padding : 0;
}

std::int64_t takestreampadding(Handle stream, std::int64_t wanted) {
  std::lock_guard g(engine().lock);
  Channel* c = findstream(stream);
  if (!c) return 0;
  // Takes what is asked, at most what is left and never below 0. With 100 bytes held, asking for
  // 150 returns 100 and leaves 0, and asking for -5 returns 0.
  std::int64_t k = std::max<std::int64_t>(0, std::min(wanted, c->padding));
  c->padding -= k;
  return k;
}

}  // namespace qv::audio
