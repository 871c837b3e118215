// Running the player headless on a built game and reading the screenshots it
// took, with a home and runtime folder of the run's own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/image.h"
#include "support/builtgame.h"

namespace qv::test {

class ShotRun {
 public:
  explicit ShotRun(std::filesystem::path data) : data_(std::move(data)) {
    std::filesystem::create_directories(home_);
    std::filesystem::create_directories(run_);
    std::filesystem::permissions(run_, std::filesystem::perms::owner_all);
  }

  // Runs ticks logic ticks and takes a shot after each tick listed; with an
  // events file, its input at its ticks.
  ProgramResult play(int ticks, const std::vector<int>& shotticks, const std::string& events = {}) {
    setenv("HOME", home_.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", run_.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    std::vector<std::string> args = {TEST_BINARY_DIR "/../player", "--data", data_.string(),
                                     "--headless", "--ticks", std::to_string(ticks)};
    if (!events.empty()) args.insert(args.end(), {"--events", events});
    for (int t : shotticks) {
      args.push_back("--shot");
      args.push_back(std::to_string(t) + ":" + shotpath(t).string());
    }
    return runprogram(args);
  }

  std::filesystem::path shotpath(int tick) const {
    return folder_ / ("shot" + std::to_string(tick) + ".png");
  }
  std::optional<Image> shot(int tick) const {
    std::string why;
    std::optional<Image> img = loadimage(shotpath(tick).string(), why);
    EXPECT_TRUE(img) << why;
    return img;
  }

 private:
  std::filesystem::path data_;
  ScratchFolder folder_;
  std::filesystem::path home_ = folder_ / "home";
  std::filesystem::path run_ = folder_ / "run";
};

}  // namespace qv::test
