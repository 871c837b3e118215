// Processor time of a process's threads from /proc, split into its main
// thread, the software GL driver's threads (llvmpipe) and the rest.
#pragma once

#include <dirent.h>
#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace qv::figure {

struct ThreadTimes {
  double main = 0;    // seconds
  double driver = 0;
  double other = 0;
  double total() const { return main + driver + other; }
  ThreadTimes operator-(const ThreadTimes& o) const {
    return {main - o.main, driver - o.driver, other - o.other};
  }
};

// The user and system time in a /proc stat line, in seconds; negative when
// the line has no name field.
inline double statseconds(const std::string& stat) {
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string f;
  unsigned long long utime = 0, stime = 0;
  // After the name: state is field 3, utime field 14, stime field 15.
  for (int field = 3; field <= 15 && fields >> f; ++field) {
    if (field == 14) utime = std::stoull(f);
    if (field == 15) stime = std::stoull(f);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The user and system time of the threads alive now (those that ended are
// not counted); all zero when the process cannot be read.
inline ThreadTimes threadtimes(pid_t pid) {
  ThreadTimes t;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (!dir) return t;
  while (const dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream in(tasks + "/" + e->d_name + "/stat");
    std::stringstream text;
    text << in.rdbuf();
    const std::string stat = text.str();
    const std::size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    const std::string name = stat.substr(open + 1, close - open - 1);
    const double seconds = statseconds(stat);
    if (std::stol(e->d_name) == pid)
      t.main += seconds;
    else if (name.rfind("llvmpipe", 0) == 0)
      t.driver += seconds;
    else
      t.other += seconds;
  }
  closedir(dir);
  return t;
}

}  // namespace qv::figure
