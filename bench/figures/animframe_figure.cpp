// The processor time the player uses per presented frame in a window (V-Sync
// off) while its room changes every tick: the demo's garden with its snow
// falling, on a virtual X display (Xvfb) with the software OpenGL driver,
// against animbaseline drawing the garden's game-size pictures and one scaled
// copy into a window of the same size, in the same run:
//   animframe.1x     a 640 x 400 window
//   animframe.2x     a 1280 x 800 window
//   animframe.full   1920 x 1080 full screen
// The player's time per frame is the difference between a run that ends a
// few seconds into the garden and one that ends later (all its threads, as
// its parent sees them when it ends), over the difference of the frames they
// presented (their end-of-run line). Each figure line follows a line with
// the times per frame and their split between the main thread and the
// driver's threads.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../../tests/support/scratchfolder.h"
#include "figure.h"
#include "platform/image.h"
#include "platform/zip.h"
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
// loading and the intro film lie before); the long one 7 s later.
constexpr int shortticks = 450;
constexpr int longticks = shortticks + 350;
constexpr int baselineframes = 300;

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

std::string password(const fs::path& source) {
  std::ifstream in(source / "build.cfg");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("password", 0) == 0) {
      std::string p = line.substr(line.find('=') + 1);
      p.erase(0, p.find_first_not_of(' '));
      return p;
    }
  return {};
}

// The garden's pictures as the baseline reads them, from the built game's
// graphics archive.
bool writepictures(const fs::path& source, const fs::path& data, const fs::path& into) {
  fs::create_directories(into / "png");
  qv::ZipComponent zip;
  if (!zip.list((data / "gfx.dat").string())) return false;
  zip.setpassword(password(source));
  zip.extrbasedir = (into / "png").string();
  const std::vector<std::string> names = {"nightsky", "garden", "door_closed", "well",
                                          "bush",     "taskbar", "snowflake"};
  for (const std::string& n : names) zip.fspecargs.push_back(n + ".png");
  if (!zip.extract().ok()) return false;
  for (const std::string& n : names) {
    std::string why;
    const auto picture = qv::loadimage((into / "png" / (n + ".png")).string(), why);
    if (!picture) {
      std::fprintf(stderr, "animframe: %s: %s\n", n.c_str(), why.c_str());
      return false;
    }
    std::ofstream out(into / (n + ".raw"), std::ios::binary);
    out << picture->width << ' ' << picture->height << '\n';
    out.write(reinterpret_cast<const char*>(picture->pixels.data()),
              static_cast<std::streamsize>(picture->pixels.size()));
  }
  return true;
}

PerFrame baseline(const fs::path& pictures, const Size& s, const fs::path& scratch) {
  PerFrame f;
  const fs::path out = scratch / "baseline.txt";
  if (qv::figure::run({bin + "/animbaseline", pictures.string(), std::to_string(s.width),
                       std::to_string(s.height), s.screenmode == 0 ? "1" : "0",
                       std::to_string(baselineframes)},
                      out) != 0) {
    std::fprintf(stderr, "animframe: the baseline failed:\n%s\n", qv::figure::readfile(out).c_str());
    return f;
  }
  int frames = 0;
  double total = 0, main = 0, driver = 0;
  std::istringstream in(qv::figure::readfile(out));
  if (!(in >> frames >> total >> main >> driver) || frames <= 0 || total <= 0) return f;
  f.total = total / frames;
  f.main = main / total;
  f.driver = driver / total;
  return f;
}

struct PlayerRun {
  double cpu = -1;
  long long frames = -1;
  ThreadTimes sampled;  // over a few seconds in the garden (the long run)
};

// The player in the window until the tick given; sample: the split of its
// threads' time measured while it runs.
PlayerRun player(const fs::path& data, int ticks, bool sample, const fs::path& scratch) {
  PlayerRun r;
  const fs::path log = scratch / "log.txt";
  std::error_code ec;
  fs::remove(log, ec);
  const pid_t pid = qv::figure::start({bin + "/player", "--data", data.string(), "--log",
                                       log.string(), "--ticks", std::to_string(ticks)},
                                      scratch / "player.txt");
  if (pid < 0) return r;
  if (sample) {
    const auto deadline = Clock::now() + 60s;
    while (Clock::now() < deadline &&
           qv::figure::readfile(log).find("Starting first cutscene...") == std::string::npos)
      std::this_thread::sleep_for(20ms);
    // Past the intro film and into the garden, within the part the short run has not.
    std::this_thread::sleep_for(6s);
    const ThreadTimes t0 = qv::figure::threadtimes(pid);
    std::this_thread::sleep_for(4s);
    r.sampled = qv::figure::threadtimes(pid) - t0;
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

PerFrame playerframe(const fs::path& data, const fs::path& scratch) {
  PerFrame f;
  const PlayerRun a = player(data, shortticks, false, scratch);
  const PlayerRun b = player(data, longticks, true, scratch);
  if (a.cpu < 0 || b.cpu < 0 || b.frames <= a.frames || b.sampled.total() <= 0) return f;
  f.total = (b.cpu - a.cpu) / static_cast<double>(b.frames - a.frames);
  f.main = b.sampled.main / b.sampled.total();
  f.driver = b.sampled.driver / b.sampled.total();
  return f;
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

}  // namespace

int main() {
  const qv::test::ScratchFolder folder;
  const fs::path scratch = folder.path();
  const fs::path source = fs::path(PLAYER_SOURCE_DIR) / "games/demo";
  const fs::path data = scratch / "data", pictures = scratch / "pictures";
  if (qv::figure::run({bin + "/gamebuilder", "--key", bin + "/passline.cfg", source.string(),
                       data.string()},
                      scratch / "builder.txt") != 0 ||
      !writepictures(source, data, pictures)) {
    std::fprintf(stderr, "animframe: the demo could not be built:\n%s\n",
                 qv::figure::readfile(scratch / "builder.txt").c_str());
    return 1;
  }
  pid_t xvfb = -1;
  if (qv::figure::startxvfb(xvfb, scratch, "1920x1080x24").empty()) {
    std::fprintf(stderr, "animframe: no virtual display (Xvfb and xdotool: scripts/setup)\n");
    qv::figure::stop(xvfb, SIGTERM);
    return 1;
  }
  const fs::path home = scratch / "home", runtime = scratch / "run";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);

  bool allhold = true;
  for (const Size& s : sizes) {
    configure(home, s);
    std::vector<double> ratios, players, baselines, pmain, pdriver, bmain, bdriver;
    for (int i = 0; i < repeats; ++i) {
      const PerFrame b = baseline(pictures, s, scratch);
      const PerFrame p = playerframe(data, scratch);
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
    const double ratio = ratios.empty() ? 1e9 : median(ratios);
    allhold = qv::figure::print(s.name, ratio, goal) && allhold;
  }
  qv::figure::stop(xvfb, SIGTERM);
  return allhold ? 0 : 1;
}
