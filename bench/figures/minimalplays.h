// Variants of the minimal fixture, built by the game builder and played by the
// player headless for some ticks in folders of their own: the processor time
// of each run (all its threads), for figures that compare two games' scripts.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../../tests/support/minimalintro.h"
#include "../../tests/support/scratchfolder.h"
#include "figure.h"
#include "xvfbrun.h"

namespace qv::figure {

// The minimal fixture's scripts with statements after the first cutscene's
// room and more cutscenes after the rest.
inline std::string minimalwithintro(const std::string& intro, const std::string& more = "") {
  return test::withintro(readfile(std::string(PLAYER_SOURCE_DIR) + "/tests/fixtures/minimal/game.003"),
                         intro, more);
}

// One variant, built once into its own folder under scratch.
class MinimalPlay {
 public:
  MinimalPlay(const std::filesystem::path& scratch, const std::string& name, const std::string& game003)
      : folder_(scratch / name) {
    namespace fs = std::filesystem;
    const std::string bin = PLAYER_BINARY_DIR;
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    fs::copy(std::string(PLAYER_SOURCE_DIR) + "/tests/fixtures/minimal", folder_ / "source",
             fs::copy_options::recursive);
    qv::test::writefile(folder_ / "source/game.003", game003);
    built_ = !game003.empty() &&
             run({bin + "/gamebuilder", "--key", bin + "/passline.cfg", (folder_ / "source").string(),
                  (folder_ / "data").string()},
                 folder_ / "builder.txt") == 0;
    if (!built_) std::fprintf(stderr, "%s: the game could not be built\n", name.c_str());
  }

  // Processor seconds of one run of ticks ticks, with fresh folders; negative
  // when it failed (what it said on stderr).
  double play(int ticks) const {
    namespace fs = std::filesystem;
    if (!built_) return -1;
    const fs::path home = folder_ / "home", runtime = folder_ / "run";
    fs::remove_all(home);
    fs::remove_all(runtime);
    fs::create_directories(home);
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    double cpu = -1;
    const int status =
        finish(start({"env", "-u", "XDG_CONFIG_HOME", "HOME=" + home.string(),
                      "XDG_RUNTIME_DIR=" + runtime.string(), "SDL_AUDIODRIVER=dummy",
                      std::string(PLAYER_BINARY_DIR) + "/player", "--data", (folder_ / "data").string(),
                      "--headless", "--ticks", std::to_string(ticks)},
                     folder_ / "player.txt"),
               &cpu, std::chrono::seconds(600));
    if (status != 0) {
      std::fprintf(stderr, "the player failed:\n%s\n", readfile(folder_ / "player.txt").c_str());
      return -1;
    }
    return cpu;
  }

 private:
  std::filesystem::path folder_;
  bool built_ = false;
};

// Median processor time of subject's runs over the baseline's, runs of each in
// turn; a huge value when a run failed.
inline double playratio(int runs, int ticks, const MinimalPlay& subject, const MinimalPlay& baseline) {
  std::vector<double> s, b;
  for (int i = 0; i < runs; ++i) {
    b.push_back(baseline.play(ticks));
    s.push_back(subject.play(ticks));
    if (b.back() <= 0 || s.back() < 0) return 1e9;
  }
  return median(s) / median(b);
}

}  // namespace qv::figure
