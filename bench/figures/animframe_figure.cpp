// The processor time the player uses per presented frame in a window (V-Sync
// off) while its room changes every tick: the demo's garden with its snow
// falling, on a virtual X display (Xvfb) with the software OpenGL driver,
// against animbaseline in the same run:
//   animframe.1x     a 640 x 400 window
//   animframe.2x     a 1280 x 800 window
//   animframe.full   1920 x 1080 full screen
// The baseline draws the pictures the player draws in the garden, recorded
// from the player's own frame tick run in this process (gardenframes.h), in
// the fewest passes they need: straight into the window at the game's size,
// otherwise into one game-size picture and one scaled copy.
// Both sides are measured alike: the processor time of a short run and of a
// longer one (all threads, as the parent sees them when each has ended), its
// difference over the difference of the frames presented (the player's
// end-of-run line, the baseline's count). The split between the main thread
// and the driver's threads is sampled from /proc over a few seconds of each
// longer run. Each short run's first picture of the garden (the player's
// window at a tick before its end, the baseline's first frame) is read back
// and compared with the headless player's garden at that tick: a run that is
// not in the garden fails the figure. Each figure line follows a line with the times per frame
// and their split.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../../tests/support/scratchfolder.h"
#include "figure.h"
#include "gardenframes.h"
#include "platform/image.h"
#include "platform/imagefile.h"
#include "threadtimes.h"
#include "xvfbrun.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using qv::figure::ThreadTimes;

const std::string bin = PLAYER_BINARY_DIR;
const std::string title = "Moonlit Garden";
constexpr double goal = 1.2;
constexpr int repeats = 3;
// The short run ends a few seconds after the garden is first shown (its
// loading and the intro film lie before); the long one 7 s later. The short
// run's window is read back a little before its end.
constexpr int shortticks = 450;
constexpr int longticks = shortticks + 350;
constexpr int shottick = shortticks - 10;
// The garden's frames the baseline draws, one a tick from this tick on.
constexpr int recordfrom = shortticks + 20;
constexpr int recordedframes = 100;
// The baseline's runs at 50 frames a second: 3 s and 10 s.
constexpr int baselineshort = 150, baselinelong = 500;
// A shot is in the garden when this share of the game's pixels is within
// `near` of the headless garden's in every channel (the snow and the pointer
// differ).
constexpr double gardenshare = 0.85;
constexpr int near = 40;

struct Size {
  const char* name;
  int screenmode;  // config.cfg: 0 full screen, N a window N times the game's size
  int width, height;
};

constexpr Size sizes[] = {{"animframe.1x", 1, 640, 400},
                          {"animframe.2x", 2, 1280, 800},
                          {"animframe.full", 0, 1920, 1080}};

// Processor seconds per frame, split by threads.
struct PerFrame {
  double total = -1;
  double main = 0, driver = 0;  // shares of total (0..1)
};

// One run: the processor seconds of all its threads, the frames it
// presented, and the split sampled while it ran.
struct Run {
  double cpu = -1;
  long long frames = -1;
  ThreadTimes sampled;
};

// Samples the split of pid's threads from `after` for four seconds.
ThreadTimes sample(pid_t pid, Clock::time_point after) {
  std::this_thread::sleep_until(after);
  const ThreadTimes t0 = qv::figure::threadtimes(pid);
  std::this_thread::sleep_for(4s);
  return qv::figure::threadtimes(pid) - t0;
}

PerFrame perframe(const Run& a, const Run& b) {
  PerFrame f;
  if (a.cpu < 0 || b.cpu < 0 || b.frames <= a.frames || b.sampled.total() <= 0) return f;
  f.total = (b.cpu - a.cpu) / static_cast<double>(b.frames - a.frames);
  f.main = b.sampled.main / b.sampled.total();
  f.driver = b.sampled.driver / b.sampled.total();
  return f;
}

// Whether a window's picture (rows of RGBA from the top) shows the garden of
// the headless player's shot, the game's picture fitted into the window as
// the player and the baseline place it.
bool ingarden(const qv::Image& shot, const qv::Image& garden) {
  if (shot.width <= 0 || shot.height <= 0 || garden.width <= 0) return false;
  const double s = std::min(static_cast<double>(shot.width) / garden.width,
                            static_cast<double>(shot.height) / garden.height);
  const double vw = std::round(garden.width * s), vh = std::round(garden.height * s);
  const double vl = std::floor(shot.width / 2) - std::floor(vw / 2);
  const double vt = std::floor(shot.height / 2) - std::floor(vh / 2);
  long long alike = 0;
  for (int y = 0; y < garden.height; ++y)
    for (int x = 0; x < garden.width; ++x) {
      const int sx = static_cast<int>(vl + (x + 0.5) * vw / garden.width);
      const int sy = static_cast<int>(vt + (y + 0.5) * vh / garden.height);
      const std::size_t a = (static_cast<std::size_t>(sy) * shot.width + sx) * 4;
      const std::size_t b = (static_cast<std::size_t>(y) * garden.width + x) * 4;
      bool same = true;
      for (int c = 0; c < 3; ++c) same = same && std::abs(shot.pixels[a + c] - garden.pixels[b + c]) <= near;
      alike += same;
    }
  return static_cast<double>(alike) >= gardenshare * garden.width * garden.height;
}

std::optional<qv::Image> readraw(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  int w = 0, h = 0;
  in >> w >> h;
  in.get();
  if (!in || w <= 0 || h <= 0) return std::nullopt;
  qv::Image picture(w, h);
  in.read(reinterpret_cast<char*>(picture.pixels.data()),
          static_cast<std::streamsize>(picture.pixels.size()));
  if (!in) return std::nullopt;
  return picture;
}

Run baseline(const fs::path& frames, const Size& s, int count, const fs::path& scratch,
             const fs::path& shot) {
  Run r;
  std::vector<std::string> argv = {bin + "/animbaseline", frames.string(), std::to_string(s.width),
                                    std::to_string(s.height), s.screenmode == 0 ? "1" : "0",
                                    std::to_string(count)};
  if (!shot.empty()) argv.push_back(shot.string());
  const auto started = Clock::now();
  const pid_t pid = qv::figure::start(argv, scratch / "baseline.txt");
  if (pid < 0) return r;
  if (shot.empty()) r.sampled = sample(pid, started + 4s);
  double cpu = 0;
  if (qv::figure::finish(pid, &cpu) != 0) {
    std::fprintf(stderr, "animframe: the baseline failed:\n%s\n",
                 qv::figure::readfile(scratch / "baseline.txt").c_str());
    return r;
  }
  r.cpu = cpu;
  r.frames = count;
  return r;
}

// The player in the window until the tick given; with a shot, its window at
// shottick into that file, else the split of its threads sampled in the garden.
Run player(const fs::path& data, int ticks, const fs::path& scratch, const fs::path& shot) {
  Run r;
  const fs::path log = scratch / "log.txt";
  std::error_code ec;
  fs::remove(log, ec);
  std::vector<std::string> argv = {bin + "/player", "--data", data.string(), "--log", log.string(),
                                   "--ticks", std::to_string(ticks)};
  if (!shot.empty()) argv.insert(argv.end(), {"--shot", std::to_string(shottick) + ":" + shot.string()});
  const pid_t pid = qv::figure::start(argv, scratch / "player.txt");
  if (pid < 0) return r;
  if (shot.empty()) {
    const auto deadline = Clock::now() + 60s;
    while (Clock::now() < deadline &&
           qv::figure::readfile(log).find("Starting first cutscene...") == std::string::npos)
      std::this_thread::sleep_for(20ms);
    // Past the intro film and into the garden, within the part the short run has not.
    r.sampled = sample(pid, Clock::now() + 6s);
  }
  double cpu = 0;
  if (qv::figure::finish(pid, &cpu) != 0) {
    std::fprintf(stderr, "animframe: the player failed:\n%s\n",
                 qv::figure::readfile(scratch / "player.txt").c_str());
    return r;
  }
  const std::string text = qv::figure::readfile(log);
  const std::string key = "Frames drawn: ";
  const std::size_t at = text.rfind(key);
  long long frames = -1;
  if (at == std::string::npos || std::sscanf(text.c_str() + at + key.size(), "%lld", &frames) != 1)
    return r;
  r.cpu = cpu;
  r.frames = frames;
  return r;
}

void configure(const fs::path& home, const Size& s) {
  const fs::path folder = home / "Documents/Quovex Games" / title;
  fs::create_directories(folder);
  std::ofstream(folder / "config.cfg") << "Screenmode = " << s.screenmode << "\r\nV-Sync = 0\r\n";
}

void describe(const char* name, const PerFrame& p, const PerFrame& b) {
  std::printf("%s: player %.1f ms a frame (own thread %.1f, driver %.1f), baseline %.1f ms (own "
              "thread %.1f, driver %.1f)\n",
              name, p.total * 1e3, p.total * p.main * 1e3, p.total * p.driver * 1e3, b.total * 1e3,
              b.total * b.main * 1e3, b.total * b.driver * 1e3);
}

// The headless player's window at shottick: the garden as the game draws it.
std::optional<qv::Image> headlessgarden(const fs::path& data, const fs::path& scratch) {
  const fs::path shot = scratch / "garden.png";
  if (qv::figure::run({bin + "/player", "--headless", "--data", data.string(), "--ticks",
                       std::to_string(shottick), "--shot",
                       std::to_string(shottick) + ":" + shot.string()},
                      scratch / "headless.txt") != 0)
    return std::nullopt;
  std::string why;
  return qv::loadimage(shot.string(), why);
}

}  // namespace

int main() {
  const qv::test::ScratchFolder folder;
  const fs::path scratch = folder.path();
  const fs::path source = fs::path(PLAYER_SOURCE_DIR) / "games/demo";
  const fs::path data = scratch / "data", frames = scratch / "frames";
  const fs::path home = scratch / "home", runtime = scratch / "run";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (qv::figure::run({bin + "/gamebuilder", "--key", bin + "/passline.cfg", source.string(),
                       data.string()},
                      scratch / "builder.txt") != 0) {
    std::fprintf(stderr, "animframe: the demo could not be built:\n%s\n",
                 qv::figure::readfile(scratch / "builder.txt").c_str());
    return 1;
  }
  configure(home, sizes[0]);
  const std::optional<qv::Image> garden = headlessgarden(data, scratch);
  if (!garden) {
    std::fprintf(stderr, "animframe: the headless player did not show the garden:\n%s\n",
                 qv::figure::readfile(scratch / "headless.txt").c_str());
    return 1;
  }
  {
    std::string why;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!qv::figure::recordgardenframes(bin, data.string(), recordfrom, recordedframes, frames, why)) {
      std::fprintf(stderr, "animframe: the garden's frames could not be recorded: %s\n", why.c_str());
      return 1;
    }
  }
  pid_t xvfb = -1;
  if (qv::figure::startxvfb(xvfb, scratch, "1920x1080x24").empty()) {
    std::fprintf(stderr, "animframe: no virtual display (Xvfb and xdotool: scripts/setup)\n");
    qv::figure::stop(xvfb, SIGTERM);
    return 1;
  }
  setenv("SDL_VIDEODRIVER", "x11", 1);

  bool allhold = true;
  for (const Size& s : sizes) {
    configure(home, s);
    std::vector<double> ratios, players, baselines, pmain, pdriver, bmain, bdriver;
    bool shown = true;
    for (int i = 0; i < repeats; ++i) {
      const fs::path pshot = scratch / "playershot.png", bshot = scratch / "baselineshot.raw";
      fs::remove(pshot), fs::remove(bshot);
      const PerFrame b = perframe(baseline(frames, s, baselineshort, scratch, bshot),
                                  baseline(frames, s, baselinelong, scratch, {}));
      const PerFrame p = perframe(player(data, shortticks, scratch, pshot),
                                  player(data, longticks, scratch, {}));
      std::string why;
      const std::optional<qv::Image> ps = qv::loadimage(pshot.string(), why);
      const std::optional<qv::Image> bs = readraw(bshot);
      if (!ps || !ingarden(*ps, *garden) || !bs || !ingarden(*bs, *garden)) {
        std::fprintf(stderr, "%s: the %s was not in the garden at tick %d\n", s.name,
                     ps && ingarden(*ps, *garden) ? "baseline" : "player", shottick);
        shown = false;
        continue;
      }
      if (b.total <= 0 || p.total <= 0) continue;
      ratios.push_back(p.total / b.total);
      players.push_back(p.total), baselines.push_back(b.total);
      pmain.push_back(p.main), pdriver.push_back(p.driver);
      bmain.push_back(b.main), bdriver.push_back(b.driver);
    }
    using qv::figure::median;
    if (!ratios.empty())
      describe(s.name, {median(players), median(pmain), median(pdriver)},
               {median(baselines), median(bmain), median(bdriver)});
    const double ratio = ratios.empty() || !shown ? 1e9 : median(ratios);
    allhold = qv::figure::print(s.name, ratio, goal) && allhold;
  }
  qv::figure::stop(xvfb, SIGTERM);
  return allhold ? 0 : 1;
}
