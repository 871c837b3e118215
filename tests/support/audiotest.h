// Helpers for tests that render the audio engine: sound files made at test
// time by sox in a scratch folder, rendering, and signal measures.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "support/programs.h"
#include "support/scratchfolder.h"

namespace qv::test {

// sox writes `name` in `folder` from its synth arguments ("1 sine 441").
inline std::string makesound(const ScratchFolder& folder, const std::string& name, int rate,
                             int chans, const std::string& synth) {
  std::string out = folder.file(name);
  EXPECT_TRUE(run("sox -D -r " + std::to_string(rate) + " -c " + std::to_string(chans) +
                  " -n -b 16 '" + out + "' synth " + synth))
      << "sox could not make " << name;
  return out;
}

// A "M.K." module of `orders` orders of one pattern: a looped square-wave
// sample struck on row 0 at speed 1, and a pattern break on row 15, so each
// order lasts 16 ticks of 20 ms.
inline std::string writemodule(const ScratchFolder& dir, int orders,
                               const std::string& name = "tiny.mod") {
  std::string m(20, '\0');  // title
  const int samplewords = 16;
  for (int s = 0; s < 31; ++s) {
    std::string rec(30, '\0');
    if (s == 0) {
      rec[22] = 0, rec[23] = samplewords;  // length in words, big-endian
      rec[25] = 64;                        // volume
      rec[28] = 0, rec[29] = samplewords;  // loop over the whole sample
    }
    m += rec;
  }
  m += static_cast<char>(orders);
  m += static_cast<char>(127);
  m += std::string(128, '\0');  // every order plays pattern 0
  m += "M.K.";
  std::string pattern(64 * 4 * 4, '\0');
  auto cell = [&](int row, int chan) { return &pattern[(row * 4 + chan) * 4]; };
  const int period = 428;
  char* c = cell(0, 0);
  c[0] = static_cast<char>((period >> 8) & 0x0F);  // sample 1: high nibble 0
  c[1] = static_cast<char>(period & 0xFF);
  c[2] = static_cast<char>(0x10 | 0x0F);  // sample 1 low nibble, effect F (speed)
  c[3] = 1;
  c = cell(15, 1);
  c[2] = 0x0D;  // pattern break
  m += pattern;
  for (int i = 0; i < samplewords * 2; ++i) m += static_cast<char>(i < samplewords ? 100 : -100);
  std::string path = dir.file(name);
  std::ofstream(path, std::ios::binary) << m;
  return path;
}

// Stereo frames of the buffer output.
inline std::vector<float> render(double seconds) {
  std::vector<float> out(static_cast<std::size_t>(seconds * audio::mixrate) * 2);
  EXPECT_TRUE(audio::render(out.data(), out.size() / 2)) << audio::lasterror();
  return out;
}

inline std::size_t frameat(double seconds) {
  return static_cast<std::size_t>(seconds * audio::mixrate);
}

// Over frames [from, to) of channel c (0 left, 1 right) of stereo frames.
inline double peak(const std::vector<float>& s, double from, double to, int c = 0) {
  double p = 0;
  for (std::size_t i = frameat(from); i < frameat(to) && i * 2 + 1 < s.size(); ++i)
    p = std::max(p, static_cast<double>(std::fabs(s[i * 2 + c])));
  return p;
}

inline double rms(const std::vector<float>& s, double from, double to, int c = 0) {
  double sum = 0;
  std::size_t n = 0;
  for (std::size_t i = frameat(from); i < frameat(to) && i * 2 + 1 < s.size(); ++i, ++n)
    sum += static_cast<double>(s[i * 2 + c]) * s[i * 2 + c];
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
}

// The frequency in Hz from the rising zero crossings in [from, to).
inline double frequency(const std::vector<float>& s, double from, double to, int c = 0) {
  std::size_t a = frameat(from), b = std::min(frameat(to), s.size() / 2);
  long first = -1, last = -1, count = 0;
  for (std::size_t i = a + 1; i < b; ++i)
    if (s[(i - 1) * 2 + c] < 0 && s[i * 2 + c] >= 0) {
      if (first < 0) first = static_cast<long>(i);
      last = static_cast<long>(i);
      ++count;
    }
  if (count < 2) return 0;
  return static_cast<double>(count - 1) * audio::mixrate / static_cast<double>(last - first);
}

}  // namespace qv::test
