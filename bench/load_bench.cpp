// Loading a game against extracting its archives with unzip, and the resident
// memory after loading. The game is the data folder named by QV_BENCH_DATA
// (default: build/demo-nopass/data under the source tree), built without an
// archive password so that unzip, which would need it on its command line,
// extracts the same members.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "gamedata/mainvars.h"
#include "gameloop/readgamedat.h"
#include "platform/zip.h"

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

// Reads the VmRSS line of /proc/self/status; std::stol skips the blanks after "VmRSS:" and stops
// at the unit, so the result is in kB as the kernel gives it. It is -1 when no such line is found.
long residentkb() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

fs::path benchdata() {
  if (const char* d = std::getenv("QV_BENCH_DATA")) return d;
  return fs::path(PLAYER_SOURCE_DIR) / "build/demo-nopass/data";
}

// True as soon as one member of any of the five archives is encrypted. An archive that cannot be
// listed, such as one that is missing, is skipped, so a folder without archives passes this check.
bool protectedarchives(const fs::path& data) {
  qv::ZipComponent zip;
  for (const char* archive : {"game.dat", "music.dat", "fonts.dat", "gfx.dat", "sfx.dat"}) {
    if (!zip.list((data / archive).string())) continue;
    for (const auto& m : zip.members())
      if (m.encrypted) return true;
  }
  return false;
}

double seconds(clock_type::duration d) { return std::chrono::duration<double>(d).count(); }

// unzip of the archives the loader opens, font packs included.
double unziptime(const fs::path& data, const fs::path& work) {
  // The scratch folder is wiped and made again before the clock starts, so every run extracts into
  // empty folders and the clean-up is not timed.
  fs::remove_all(work);
  fs::create_directories(work / "fonts");
  auto start = clock_type::now();
  for (const char* archive : {"game.dat", "music.dat", "fonts.dat", "gfx.dat", "sfx.dat"}) {
    fs::path file = data / archive;
    if (!fs::exists(file)) continue;
    bool fonts = file.filename() == "fonts.dat";
    // fonts.dat goes into work/fonts, and the others go into a folder named after their stem, e.g.
    // gfx.dat into work/gfx.
    fs::path into = fonts ? work / "fonts" : work / file.stem();
    std::string cmd = "unzip -qq -o '" + file.string() + "' -d '" + into.string() + "'";
    if (std::system(cmd.c_str()) != 0) return -1;
    // The packs inside fonts.dat, meaning every entry whose name begins with "font.00", are
    // unzipped in turn, and that time counts too. Any failed unzip returns -1, which the benchmark
    // treats as an error.
    if (fonts)
      for (const auto& pack : fs::directory_iterator(work / "fonts"))
        if (pack.path().filename().string().rfind("font.00", 0) == 0) {
          std::string c = "unzip -qq -o '" + pack.path().string() + "' -d '" + (work / "fonts").string() + "'";
          if (std::system(c.c_str()) != 0) return -1;
        }
  }
  return seconds(clock_type::now() - start);
}

void BM_LoadGameAgainstUnzip(benchmark::State& state) {
  fs::path data = benchdata();
  if (!fs::is_directory(data)) {
    state.SkipWithError(("no game at " + data.string() + " (set QV_BENCH_DATA)").c_str());
    return;
  }
  if (protectedarchives(data)) {
    state.SkipWithError("the bench game must be built without an archive password");
    return;
  }
  fs::path work = fs::temp_directory_path() / "qv_load_bench";
  double load = 0, unzip = 0;
  for (auto _ : state) {
    double u = unziptime(data, work / "unzip");
    fs::remove_all(work / "load");
    fs::create_directories(work / "load");
    // Clears the game record and the open archives, so each load starts from nothing and does not
    // reuse the previous iteration's state.
    qv::resetmainvars();
    qv::zipmaster().reset();
    // The loader looks for the data folder beside exepath, so the parent of data stands in for the
    // program folder. Its temporary files go to work/load, which was just emptied.
    qv::mv.exepath = data.parent_path().string();
    qv::mv.temppath = (work / "load").string();
    qv::mv.userpath = work.string();
    qv::mv.screenwidth = 640;
    qv::mv.screenheight = 480;
    auto start = clock_type::now();
    bool ok = qv::readgamedat();
    double l = seconds(clock_type::now() - start);
    if (!ok || u < 0) {
      state.SkipWithError("the game did not load or unzip failed");
      return;
    }
    // With UseManualTime, only the load is reported as the iteration time; the unzip time is kept
    // apart for the ratio.
    state.SetIterationTime(l);
    load += l;
    unzip += u;
  }
  // Sums over the five iterations, e.g. loads of 0.2 s and unzips of 0.5 s give 1.0 / 2.5 = 0.4.
  // It is 0 when unzip took no measurable time.
  state.counters["load_to_unzip"] = unzip > 0 ? load / unzip : 0;
  // Read after the last load, while its tables are still held.
  state.counters["resident_MB"] = static_cast<double>(residentkb()) / 1024.0;
  fs::remove_all(work);
}
BENCHMARK(BM_LoadGameAgainstUnzip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
