// Reading a player run's `--audio` recording (16-bit stereo WAV at 44100 Hz) by
// logic tick: 882 frames a tick.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace qv::test {

// The ticks whose left channel is loud, as runs of [first tick, ticks).
inline std::vector<std::pair<int, int>> loudticks(const std::string& wav) {
  std::vector<std::pair<int, int>> runs;
  const std::size_t data = wav.find("data");
  if (data == std::string::npos) return runs;
  const auto* samples = reinterpret_cast<const std::int16_t*>(wav.data() + data + 8);
  const std::size_t frames = (wav.size() - data - 8) / 4;
  for (std::size_t tick = 0; (tick + 1) * 882 <= frames; ++tick) {
    double sum = 0;
    for (std::size_t k = tick * 882; k < (tick + 1) * 882; ++k) sum += std::abs(samples[2 * k]);
    if (sum / 882 < 500) continue;
    const int t = static_cast<int>(tick);
    if (runs.empty() || runs.back().first + runs.back().second != t) runs.push_back({t, 0});
    ++runs.back().second;
  }
  return runs;
}

}  // namespace qv::test
