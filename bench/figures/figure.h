// One figure of `scripts/bench`: a value measured against a baseline in the same
// run (a ratio), or a measured amount against its limit, printed as one line:
//   name  value  goal  holds|fails
// Timings alternate subject and baseline so that a busy machine slows both alike,
// and take the median of each.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <time.h>
#include <string>
#include <utility>
#include <vector>

namespace qv::figure {

// Prints the figure's line; a figure holds when its value is at most its goal.
inline bool print(const std::string& name, double value, double goal,
                  const std::string& unit = "x") {
  const bool holds = value <= goal;
  std::printf("%-28s %10.3f%-3s goal %8.3f%-3s %s\n", name.c_str(), value, unit.c_str(),
              goal, unit.c_str(), holds ? "holds" : "fails");
  std::fflush(stdout);
  return holds;
}

template <class F>
double seconds(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Processor time of the calling thread, in seconds: what a figure's own work
// costs, whatever else the machine is doing.
inline double threadseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Median time of `subject` over median time of `baseline`, `runs` of each, in turn.
template <class S, class B>
double ratio(int runs, S&& subject, B&& baseline) {
  std::vector<double> s, b;
  for (int i = 0; i < runs; ++i) {
    b.push_back(seconds(baseline));
    s.push_back(seconds(subject));
  }
  const double base = median(b);
  return base > 0 ? median(s) / base : 0;
}

// The width and height in a game source's build.cfg.
inline std::pair<int, int> gamesize(const std::filesystem::path& source) {
  std::ifstream in(source / "build.cfg");
  int width = 0, height = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("width", 0) == 0) width = std::stoi(line.substr(line.find('=') + 1));
    if (line.rfind("height", 0) == 0) height = std::stoi(line.substr(line.find('=') + 1));
  }
  return {width, height};
}

}  // namespace qv::figure
