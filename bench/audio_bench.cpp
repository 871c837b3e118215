// Mixing every ring channel at once (40 effects, 20 voices, 10 looping
// sounds), each at half the mixing rate and with an effect, as the ratio of
// processing time to the length of the audio made. It must stay far below 1.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "gamedata/mainvars.h"
#include "media/dsppresets.h"
#include "media/soundrings.h"
#include "platform/audio.h"

namespace {

// Two seconds of a 16-bit mono 22050 Hz tone as a WAV file.
void writetone(const std::string& path) {
  const std::uint32_t rate = 22050, frames = rate * 2;
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  f << "RIFF";
  u32(36 + frames * 2);
  f << "WAVEfmt ";
  u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
  f << "data";
  u32(frames * 2);
  for (std::uint32_t i = 0; i < frames; ++i)
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.0855))));
}

void BM_MixAllRingChannelsWithEffects(benchmark::State& state) {
  namespace fs = std::filesystem;
  std::string dir = (fs::temp_directory_path() / "qvaudiobench-XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  qv::resetmainvars();
  qv::mv.temppath = dir;
  writetone(dir + "/tone.wav");
  qv::mv.soundpool.name[0] = "tone";
  qv::mv.soundpool.endung[0] = "wav";
  qv::mv.soundcount = 1;
  for (int k = 1; k <= 5; ++k) {
    qv::mv.dsps[k].typ = k;
    auto& w = qv::mv.dsps[k].werte;
    w[1] = 0.5f, w[2] = 0.5f, w[3] = 0.7f, w[4] = 0.5f, w[5] = 1.0f;             // reverb
    w[7] = 1.0f, w[8] = 0.4f, w[9] = 0.4f, w[10] = 0.3f;                         // echo
    w[13] = 1.0f, w[14] = 0.5f, w[15] = 0.3f, w[16] = 1.0f, w[17] = 15.0f;       // chorus
    w[19] = 0.2f, w[20] = 0.8f, w[21] = 0.0f, w[22] = 0.8f, w[23] = 2.0f;        // distortion
    w[25] = 1.0f, w[26] = 0.8f, w[27] = 0.4f, w[28] = 0.5f, w[29] = 3.0f;        // phaser
  }
  qv::audio::init(qv::audio::Output::buffer);
  auto start = [](qv::Cardinal stream, qv::Cardinal decode, qv::Cardinal& fx, int preset) {
    qv::audio::channelflags(decode, qv::audio::loop, qv::audio::loop);
    qv::setchanneleffect(stream, fx, preset);
    qv::audio::channelplay(stream, true);
  };
  for (int i = 1; i <= 40; ++i) {
    int slot = qv::loadsound("tone", -1);
    start(qv::mv.soundstreams[slot], qv::mv.sounddecodes[slot], qv::mv.soundfx[slot], 1 + i % 5);
  }
  for (int i = 1; i <= 20; ++i) {
    int slot = qv::loadsound("tone", 0);
    start(qv::mv.speechstreams[slot], qv::mv.speechdecodes[slot], qv::mv.speechfx[slot], 1 + i % 5);
  }
  for (int i = 1; i <= 10; ++i) {
    int slot = qv::loadsound("tone", 30);
    start(qv::mv.loopstreams[slot], qv::mv.loopdecodes[slot], qv::mv.loopfx[slot], 1 + i % 5);
  }

  std::vector<float> out(qv::audio::mixrate * 2);  // one second per iteration
  double spent = 0, made = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    qv::audio::render(out.data(), out.size() / 2);
    spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    made += 1.0;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["time_per_audio_time"] = spent / made;
  qv::audio::shutdown();
  fs::remove_all(dir);
}
BENCHMARK(BM_MixAllRingChannelsWithEffects)->Unit(benchmark::kMillisecond);

}  // namespace
