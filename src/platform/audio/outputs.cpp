// The SDL2 device output and the silent real-time output.
#include "platform/audio/outputs.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace qv::audio {

namespace {

constexpr std::size_t blockframes = 1024;

// The ALSA library writes its own lines to standard error whenever SDL probes
// a device that is not there (eight of them on a machine without a sound card).
// SDL reports the failure to us, and we say it in a line of our own.
void dropalsamessage(const char*, int, const char*, int, const char*, ...) {}

void quietalsa() {
  static const bool quiet = (snd_lib_error_set_handler(&dropalsamessage), true);
  (void)quiet;
}

class SdlOutput final : public OutputDevice {
 public:
  ~SdlOutput() override { close(); }
  bool open(MixFunction mix, std::string& error) override {
    quietalsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = std::string("audio device: ") + SDL_GetError();
      return false;
    }
    subsystem_ = true;
    mix_ = mix;
    SDL_AudioSpec want{}, have{};
    want.freq = mixrate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = blockframes;
    want.callback = &SdlOutput::callback;
    want.userdata = this;
    // No changes allowed: SDL converts to whatever the device takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      error = std::string("audio device: ") + SDL_GetError();
      close();
      return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }
  void close() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
  }
  void setpaused(bool paused) override {
    if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
  }

 private:
  static void callback(void* self, Uint8* stream, int len) {
    auto* me = static_cast<SdlOutput*>(self);
    me->mix_(reinterpret_cast<float*>(stream),
             static_cast<std::size_t>(len) / (2 * sizeof(float)));
  }
  MixFunction mix_ = nullptr;
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
};

class SilentOutput final : public OutputDevice {
 public:
  ~SilentOutput() override { close(); }
  bool open(MixFunction mix, std::string&) override {
    running_ = true;
    thread_ = std::thread([this, mix] { run(mix); });
    return true;
  }
  void close() override {
    running_ = false;
    if (thread_.joinable()) thread_.join();
  }
  void setpaused(bool) override {}  // the mixer itself stands still while paused

 private:
  void run(MixFunction mix) {
    using clock = std::chrono::steady_clock;
    const auto block = std::chrono::duration_cast<clock::duration>(
        std::chrono::duration<double>(static_cast<double>(blockframes) / mixrate));
    std::vector<float> out(blockframes * 2);
    auto next = clock::now();
    while (running_) {
      mix(out.data(), blockframes);
      next += block;
      auto now = clock::now();
      if (now - next > block * 8) next = now;  // fell far behind: do not race to catch up
      std::this_thread::sleep_until(next);
    }
  }
  std::atomic<bool> running_{false};
  std::thread thread_;
};

}  // namespace

std::unique_ptr<OutputDevice> makeoutput(Output kind) {
  switch (kind) {
    case Output::device: return std::make_unique<SdlOutput>();
    case Output::none: return std::make_unique<SilentOutput>();
    case Output::buffer: return nullptr;
  }
  return nullptr;
}

}  // namespace qv::audio
