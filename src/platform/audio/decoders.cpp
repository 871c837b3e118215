// Sound files through libsndfile, module music through libopenmpt.
#include "platform/audio/decoders.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <fstream>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>
#include <vector>

#include "platform/audio.h"

namespace qv::audio {

namespace {

// Streams a long or unknown-length file straight from libsndfile. It owns the handle it is given
// and closes it when destroyed.
class SoundFile final : public Source {
 public:
  SoundFile(SNDFILE* f, const SF_INFO& info) : file_(f), info_(info) {}
  ~SoundFile() override { sf_close(file_); }
  int rate() const override { return info_.samplerate; }
  int channels() const override { return info_.channels; }
  std::int64_t frames() const override { return info_.frames; }
  std::size_t read(float* out, std::size_t count) override {
    // libsndfile returns the number of frames read. A negative result is reported as zero frames,
    // so a read error looks like the end of the data.
    sf_count_t got = sf_readf_float(file_, out, static_cast<sf_count_t>(count));
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  }
  bool seek(std::int64_t frame) override {
    // A seek past the known frame count is refused, while seeking exactly to the end is allowed
    // and leaves nothing to read. When libsndfile does not know the length (negative frames), only
    // the lower bound is checked.
    if (frame < 0 || (info_.frames >= 0 && frame > info_.frames)) return false;
    return sf_seek(file_, frame, SEEK_SET) >= 0;
  }

 private:
  SNDFILE* file_;
  SF_INFO info_;
};

// A short sound decoded whole when it is opened, so that playing it reads
// memory instead of the file, block by block: floats, or 16-bit samples for
// a channel read in that format.
template <class T>
class DecodedSound final : public Source {
 public:
  DecodedSound(std::vector<T> samples, int rate, int channels)
      : samples_(std::move(samples)), rate_(rate), channels_(channels) {}
  int rate() const override { return rate_; }
  int channels() const override { return channels_; }
  std::int64_t frames() const override {
    // Samples are interleaved, so frames are samples divided by channels: 2000 stereo samples are
    // 1000 frames.
    return static_cast<std::int64_t>(samples_.size()) / channels_;
  }
  std::size_t read(float* out, std::size_t count) override { return take(out, count); }
  std::size_t read(std::int16_t* out, std::size_t count) override { return take(out, count); }
  bool seek(std::int64_t frame) override {
    if (frame < 0 || frame > frames()) return false;
    at_ = frame;
    return true;
  }

 private:
  template <class U>
  std::size_t take(U* out, std::size_t count) {
    // Reads no further than the frames left after the cursor. At the end n is zero and nothing is
    // copied.
    const std::size_t n = std::min(count, static_cast<std::size_t>(frames() - at_));
    const T* from = samples_.data() + at_ * channels_;
    const std::size_t samples = n * static_cast<std::size_t>(channels_);
    // The same type is copied directly. 16-bit to float divides by 32768, so -32768 becomes
    // exactly -1. Float to 16-bit goes through tosixteen, which clips.
    if constexpr (std::is_same_v<T, U>)
      std::copy_n(from, samples, out);
    else if constexpr (std::is_same_v<U, float>)
      for (std::size_t i = 0; i < samples; ++i) out[i] = static_cast<float>(from[i]) / 32768.0f;
    else
      tosixteen(from, out, samples);
    at_ += static_cast<std::int64_t>(n);
    return n;
  }

  std::vector<T> samples_;
  int rate_, channels_;
  std::int64_t at_ = 0;
};

// Sounds of up to this many samples are decoded into memory when opened.
constexpr sf_count_t shortsound = 256 * 1024;

class Module final : public Source {
 public:
  explicit Module(std::unique_ptr<openmpt::module> m) : mod_(std::move(m)) {
    // The song length in seconds times the mixing rate, rounded to the nearest frame. A length of
    // zero or less is reported as -1, meaning unknown.
    std::int64_t n = static_cast<std::int64_t>(mod_->get_duration_seconds() * mixrate + 0.5);
    frames_ = n > 0 ? n : -1;
  }
  int rate() const override { return mixrate; }
  int channels() const override { return 2; }
  std::int64_t frames() const override { return frames_; }
  std::size_t read(float* out, std::size_t count) override {
    // Rendered at the same mixing rate that rate() reports. Returns the frames rendered, which is
    // zero once the song ends without looping.
    return mod_->read_interleaved_stereo(mixrate, count, out);
  }
  bool seek(std::int64_t frame) override {
    if (frame < 0) return false;
    mod_->set_position_seconds(static_cast<double>(frame) / mixrate);
    return true;
  }
  // A repeat count of -1 loops forever, and 0 plays the song once.
  void setlooping(bool on) override { mod_->set_repeat_count(on ? -1 : 0); }
  std::int64_t seekorder(int order, int row) override {
    if (order < 0 || order >= mod_->get_num_orders() || row < 0) return -1;
    // set_position_order_row returns the new position in seconds, which is turned into a frame
    // with the same rounding as the length.
    return static_cast<std::int64_t>(mod_->set_position_order_row(order, row) * mixrate + 0.5);
  }
  std::int64_t orders() const override { return mod_->get_num_orders(); }

 private:
  std::unique_ptr<openmpt::module> mod_;
  std::int64_t frames_;
};

}  // namespace

std::size_t Source::read(std::int16_t* out, std::size_t count) {
  // Fallback for sources without their own 16-bit reader. It reads floats into a temporary buffer
  // sized for count frames, then converts only the samples actually read.
  std::vector<float> samples(count * static_cast<std::size_t>(channels()));
  const std::size_t n = read(samples.data(), count);
  tosixteen(samples.data(), out, n * static_cast<std::size_t>(channels()));
  return n;
}

void tosixteen(const float* in, std::int16_t* out, std::size_t samples) {
  for (std::size_t i = 0; i < samples; ++i) {
    float x = in[i];
    // NaN fails both comparisons, so this one test catches NaN (set to 0) and anything at or below
    // -1 (set to -1).
    if (!(x > -1.0f)) x = x != x ? 0.0f : -1.0f;
    if (x > 1.0f) x = 1.0f;
    // Scales by 32767 and rounds to nearest, so 1.0 gives 32767 and -1.0 gives -32767. The value
    // -32768 is never produced.
    out[i] = static_cast<std::int16_t>(std::lrintf(x * 32767.0f));
  }
}

std::unique_ptr<Source> opensoundfile(const std::string& path, bool sixteenbit,
                                      std::string& error) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) {
    error = sf_strerror(nullptr);
    return nullptr;
  }
  // Rejects files outside 1..8 channels or 1..384000 Hz, the same limits that streamcreate puts on
  // procedure streams.
  if (info.channels < 1 || info.channels > 8 || info.samplerate < 1 ||
      info.samplerate > 384000) {
    sf_close(f);
    error = "unsupported channel count or sample rate";
    return nullptr;
  }
  // A file known to hold no frames is refused. A negative count (unknown length) passes this test
  // and is streamed.
  if (info.frames == 0) {
    sf_close(f);
    error = "no sound data";
    return nullptr;
  }
  // The threshold counts samples, not frames: a stereo file of 131072 frames (262144 samples) is
  // decoded whole, while one of 131073 frames is streamed.
  if (info.frames > 0 && info.frames * info.channels <= shortsound) {
    std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t got = sf_readf_float(f, samples.data(), info.frames);
    sf_close(f);
    // A file cut short plays what it holds.
    samples.resize(static_cast<std::size_t>(std::max<sf_count_t>(got, 0) * info.channels));
    if (!sixteenbit)
      return std::make_unique<DecodedSound<float>>(std::move(samples), info.samplerate,
                                                   info.channels);
    std::vector<std::int16_t> shorts(samples.size());
    tosixteen(samples.data(), shorts.data(), samples.size());
    return std::make_unique<DecodedSound<std::int16_t>>(std::move(shorts), info.samplerate,
                                                        info.channels);
  }
  // The SoundFile takes ownership of f and closes it when destroyed.
  return std::make_unique<SoundFile>(f, info);
}

std::unique_ptr<Source> openmodule(const std::string& path, bool looping, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open the file";
    return nullptr;
  }
  // The whole file is read into memory, because the module is constructed from a buffer.
  std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.empty()) {
    error = "the file is empty";
    return nullptr;
  }
  std::ostringstream log;  // the library's chatter is not ours to print
  try {
    // The module constructor throws on data it cannot parse, and the exception text is passed on
    // in error.
    auto m = std::make_unique<openmpt::module>(data.data(), data.size(), log);
    auto src = std::make_unique<Module>(std::move(m));
    src->setlooping(looping);
    return src;
  } catch (const std::exception& e) {
    error = std::string("not a module: ") + e.what();
    return nullptr;
  }
}

}  // namespace qv::audio
