// Mixing every ring channel at once (40 effects, 20 voices, 10 looping
// sounds), each at half the mixing rate and with an effect, as the ratio of
// processing time to the length of the audio made. It must stay far below 1.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "figures/ringmix.h"

namespace {

void BM_MixAllRingChannelsWithEffects(benchmark::State& state) {
  qv::bench::RingMix ring;
  if (!ring.ok()) {
    state.SkipWithError("the ring channels could not be set up");
    return;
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
}
BENCHMARK(BM_MixAllRingChannelsWithEffects)->Unit(benchmark::kMillisecond);

}  // namespace
