// The audio engine: channels named by 32-bit handles (0 = failure) for decoded
// files, module music and streams fed by a procedure, mixed as float stereo at
// 44100 Hz into an SDL2 device, into nothing, or into a caller's buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace qv::audio {

using Handle = std::uint32_t;

constexpr int mixrate = 44100;  // output sample rate, Hz; output is stereo

// Channel flags. A channel's data is 16-bit signed samples unless it was made
// with floatsamples, then 32-bit floats; byte counts and positions are in that
// format, interleaved by the channel's channel count.
constexpr std::uint32_t floatsamples = 0x100;
constexpr std::uint32_t loop = 4;           // wrap to the start at the end
constexpr std::uint32_t surround2 = 0x1000;  // music: kept as a flag, mixed as plain stereo
constexpr std::uint32_t decodeonly = 0x200000;  // read with channelgetdata, never played
constexpr std::uint32_t unicodename = 0x80000000;  // accepted and ignored: paths are UTF-8
// Plays on while the engine is paused (a video's sound, which is its clock).
constexpr std::uint32_t pauseexempt = 0x400000;

// Result bit of a stream procedure: the stream ends after the bytes returned.
constexpr std::uint32_t streamend = 0x80000000;

// channelisactive
constexpr int stopped = 0;
constexpr int playing = 1;

// Attributes
constexpr int attribfreq = 1;  // playback sample rate in Hz; 0 sets the channel's own
constexpr int attribvol = 2;   // volume 0..1

// Position and length modes
constexpr int posbyte = 0;
constexpr int posmusicorder = 1;  // order in the low word, row in the high word

// Effect kinds
constexpr int fxfreeverb = 0x10016;
constexpr int fxecho = 0x10014;
constexpr int fxchorus = 0x1000D;
constexpr int fxdistortion = 0x10010;
constexpr int fxphaser = 0x1000B;

// Effect parameters. Mix levels are gains applied to the input (dry) and to the
// effect's signal (wet); feedback is -1..1. The defaults are those of an
// effect just set on a channel, so a field nobody writes keeps its default.
struct FreeverbParams {
  float fDryMix = 0.0f;   // 0..1
  float fWetMix = 1.0f;   // 0..3
  float fRoomSize = 0.5f; // 0..1
  float fDamp = 0.5f;     // 0..1
  float fWidth = 1.0f;    // 0..1, stereo width of the reverberation
  int lMode = 0;          // 0 normal, 1 freeze (the tail holds, no new input)
  bool operator==(const FreeverbParams&) const = default;
};
struct EchoParams {
  float fDryMix = 1.0f;   // -2..2
  float fWetMix = 0.5f;   // -2..2
  float fFeedback = 0.5f; // -1..1
  float fDelay = 0.5f;    // seconds, 0..6
  bool bStereo = false;   // echoes cross to the other channel (ping-pong)
  bool operator==(const EchoParams&) const = default;
};
struct ChorusParams {
  float fDryMix = 1.0f;    // -2..2
  float fWetMix = 0.5f;    // -2..2
  float fFeedback = 0.3f;  // -1..1
  float fMinSweep = 1.0f;  // shortest delay, ms, 0..6000
  float fMaxSweep = 20.0f; // longest delay, ms, 0..6000
  float fRate = 20.0f;     // sweep speed, ms of delay per second, 0..1000
  bool operator==(const ChorusParams&) const = default;
};
struct DistortionParams {
  float fDrive = 1.0f;    // 0..5: input gain 1 + 4 x drive before clipping at 1
  float fDryMix = 0.0f;   // -5..5
  float fWetMix = 1.0f;   // -5..5
  float fFeedback = 0.0f; // -1..1
  float fVolume = 1.0f;   // 0..2, applied to the sum
  bool operator==(const DistortionParams&) const = default;
};
struct PhaserParams {
  float fDryMix = 1.0f;   // -2..2
  float fWetMix = 1.0f;   // -2..2
  float fFeedback = 0.5f; // -1..1
  float fRate = 0.5f;     // sweep frequency, Hz, 0..10
  float fRange = 4.0f;    // sweep range in octaves above fFreq, 0..10
  float fFreq = 100.0f;   // lowest frequency of the sweep, Hz, 0..1000
  bool operator==(const PhaserParams&) const = default;
};
using EffectParams =
    std::variant<FreeverbParams, EchoParams, ChorusParams, DistortionParams, PhaserParams>;

struct ChannelInfo {
  std::uint32_t freq = 0;   // the channel's own sample rate
  std::uint32_t chans = 0;
  std::uint32_t flags = 0;  // as created, without unicodename
};

// A stream procedure writes up to `length` bytes of the stream's format into
// `buffer` and returns the count written, with streamend added to end the
// stream. It runs on the mixing thread with the engine's lock held: it may call
// the channel operations below, but must not free channels.
using StreamProc = std::uint32_t (*)(Handle stream, void* buffer, std::uint32_t length,
                                     void* user);

enum class Output {
  device,  // the default SDL2 audio device
  none,    // a mixing thread at real-time pace whose output goes nowhere
  buffer,  // no thread: render() mixes on the caller's thread
};

// The message of the last failing call on this thread.
std::string lasterror();

// Output. Channels can be made only between init and shutdown, which stops the
// mixing thread and releases every channel. start resumes after pause; stop
// halts output and stops every playing channel.
bool init(Output output);
void shutdown();
bool start();
bool pause();
bool stop();
bool initialized();
// Buffer output: mixes `frames` stereo frames into `out` (2 x frames floats).
// While paused only channels made with pauseexempt are heard and move on.
bool render(float* out, std::size_t frames);

// Channels. A file stream reads WAV, OGG, FLAC, MP3, Opus and whatever else
// libsndfile knows; music reads every module format libopenmpt knows, renders
// at 44100 Hz stereo, and loops unless made without the loop flag. Channels
// that play at another rate than the mix are converted by libsamplerate: file
// streams and music with its sinc converter, procedure streams (the many
// sound effects) by linear interpolation.
Handle streamcreatefile(const std::string& path, std::uint32_t flags);
Handle musicload(const std::string& path, std::uint32_t flags);
Handle streamcreate(std::uint32_t freq, std::uint32_t chans, std::uint32_t flags,
                    StreamProc proc, void* user);
// Frees any kind of channel with its effects; waits while the mixer uses it.
// Freeing 0 or a freed handle does nothing and returns false.
bool channelfree(Handle h);

std::optional<ChannelInfo> channelgetinfo(Handle h);
// Decode channels: bytes read, or -1 when the channel is stopped or has ended.
// The read that reaches the end returns what was left and the channel stops.
std::int64_t channelgetdata(Handle h, void* buffer, std::uint32_t length);
int channelisactive(Handle h);

std::int64_t channelseconds2bytes(Handle h, double seconds);  // whole frames, -1 on failure
double channelbytes2seconds(Handle h, std::int64_t bytes);    // negative on failure
std::int64_t channelgetlength(Handle h, int mode);             // -1 when unknown
std::optional<float> channelgetattribute(Handle h, int attrib);
bool channelsetattribute(Handle h, int attrib, float value);

// Play from the current position, or from the start when `restart` or when
// the channel had ended; a position set while the channel stood still is
// where even a restart begins (a module started at a chosen order). Stopping
// keeps the position; a stopped decode channel reads nothing until its
// position is set again.
bool channelplay(Handle h, bool restart);
bool channelstop(Handle h);
bool channelsetposition(Handle h, std::int64_t pos, int mode);
std::int64_t channelgetposition(Handle h, int mode);
// Sets the flags in `mask` to their values in `flags` (loop and surround2 can
// change); returns the channel's flags afterwards, or 0xFFFFFFFF on failure.
std::uint32_t channelflags(Handle h, std::uint32_t flags, std::uint32_t mask);

// Effects on playable channels, applied in order of priority (highest first)
// to the channel's stereo signal at the mixing rate, before its volume.
Handle channelsetfx(Handle h, int type, int priority);
bool channelremovefx(Handle h, Handle fx);
std::optional<EffectParams> fxgetparameters(Handle fx);
// The parameters must be of the effect's own kind.
bool fxsetparameters(Handle fx, const EffectParams& params);

// The feed of a procedure stream: the channel its procedure reads and the bytes
// of silence it still appends after that channel ends. The engine keeps both
// with the stream, so the game and the mixing thread change them only under
// the engine's lock.
bool setstreamfeed(Handle stream, Handle source);
Handle streamfeed(Handle stream);
bool setstreampadding(Handle stream, std::int64_t bytes);
std::int64_t streampadding(Handle stream);  // 0 for a handle that is no stream
// Takes up to `wanted` bytes from the padding and returns how many it took.
std::int64_t takestreampadding(Handle stream, std::int64_t wanted);

}  // namespace qv::audio
