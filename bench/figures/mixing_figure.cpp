// Mixing 70 ring channels with one effect each: seconds of processor time on
// the mixing thread per second of audio made (real time, "rt").

#include <vector>

#include "figure.h"
#include "ringmix.h"

int main() {
  qv::bench::RingMix ring;
  if (!ring.ok()) return 1;
  constexpr int seconds = 2, runs = 7;
  std::vector<float> out(static_cast<std::size_t>(qv::audio::mixrate) * 2);
  qv::audio::render(out.data(), out.size() / 2);  // the converters and sends are made
  std::vector<double> share;
  for (int r = 0; r < runs; ++r) {
    const double t0 = qv::figure::threadseconds();
    for (int s = 0; s < seconds; ++s) qv::audio::render(out.data(), out.size() / 2);
    share.push_back((qv::figure::threadseconds() - t0) / seconds);
  }
  return qv::figure::print("mixing", qv::figure::median(share), 0.02, "rt") ? 0 : 1;
}
