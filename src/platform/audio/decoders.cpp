// Sound files through libsndfile, module music through libopenmpt.
#include "platform/audio/decoders.h"

#include <sndfile.h>

#include <fstream>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>
#include <vector>

#include "platform/audio.h"

namespace qv::audio {

namespace {

class SoundFile final : public Source {
 public:
  SoundFile(SNDFILE* f, const SF_INFO& info) : file_(f), info_(info) {}
  ~SoundFile() override { sf_close(file_); }
  int rate() const override { return info_.samplerate; }
  int channels() const override { return info_.channels; }
  std::int64_t frames() const override { return info_.frames; }
  std::size_t read(float* out, std::size_t count) override {
    sf_count_t got = sf_readf_float(file_, out, static_cast<sf_count_t>(count));
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  }
  bool seek(std::int64_t frame) override {
    if (frame < 0 || (info_.frames >= 0 && frame > info_.frames)) return false;
    return sf_seek(file_, frame, SEEK_SET) >= 0;
  }

 private:
  SNDFILE* file_;
  SF_INFO info_;
};

class Module final : public Source {
 public:
  explicit Module(std::unique_ptr<openmpt::module> m) : mod_(std::move(m)) {
    std::int64_t n = static_cast<std::int64_t>(mod_->get_duration_seconds() * mixrate + 0.5);
    frames_ = n > 0 ? n : -1;
  }
  int rate() const override { return mixrate; }
  int channels() const override { return 2; }
  std::int64_t frames() const override { return frames_; }
  std::size_t read(float* out, std::size_t count) override {
    return mod_->read_interleaved_stereo(mixrate, count, out);
  }
  bool seek(std::int64_t frame) override {
    if (frame < 0) return false;
    mod_->set_position_seconds(static_cast<double>(frame) / mixrate);
    return true;
  }
  void setlooping(bool on) override { mod_->set_repeat_count(on ? -1 : 0); }
  std::int64_t seekorder(int order, int row) override {
    if (order < 0 || order >= mod_->get_num_orders() || row < 0) return -1;
    return static_cast<std::int64_t>(mod_->set_position_order_row(order, row) * mixrate + 0.5);
  }
  std::int64_t orders() const override { return mod_->get_num_orders(); }

 private:
  std::unique_ptr<openmpt::module> mod_;
  std::int64_t frames_;
};

}  // namespace

std::unique_ptr<Source> opensoundfile(const std::string& path, std::string& error) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) {
    error = sf_strerror(nullptr);
    return nullptr;
  }
  if (info.channels < 1 || info.channels > 8 || info.samplerate < 1 ||
      info.samplerate > 384000) {
    sf_close(f);
    error = "unsupported channel count or sample rate";
    return nullptr;
  }
  if (info.frames == 0) {
    sf_close(f);
    error = "no sound data";
    return nullptr;
  }
  return std::make_unique<SoundFile>(f, info);
}

std::unique_ptr<Source> openmodule(const std::string& path, bool looping, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open the file";
    return nullptr;
  }
  std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.empty()) {
    error = "the file is empty";
    return nullptr;
  }
  std::ostringstream log;  // the library's chatter is not ours to print
  try {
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
