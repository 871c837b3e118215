// Running the player headless on a built game and reading the screenshots it
// took, with a home and runtime folder of the run's own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/image.h"
#include "support/builtgame.h"
#include "support/playerrun.h"

namespace qv::test {

class ShotRun {
 public:
  explicit ShotRun(std::filesystem::path data) : data_(std::move(data)) {}

  // Runs ticks logic ticks and takes a shot after each tick listed; with an
  // events file, its input at its ticks.
  ProgramResult play(int ticks, const std::vector<int>& shotticks, const std::string& events = {}) {
    folders_.use();
    std::vector<std::string> args = prefix_;
    args.insert(args.end(), {test::playerpath(), "--data", data_.string(), "--headless",
                             "--ticks", std::to_string(ticks)});
    if (!events.empty()) args.insert(args.end(), {"--events", events});
    for (int t : shotticks) {
      args.push_back("--shot");
      args.push_back(std::to_string(t) + ":" + shotpath(t).string());
    }
    return runprogram(args);
  }

  // A program and its arguments that run the player from now on (empty: none).
  void runthrough(std::vector<std::string> prefix) { prefix_ = std::move(prefix); }
  const std::filesystem::path& home() const { return folders_.home(); }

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
  std::vector<std::string> prefix_;
  ScratchFolder folder_;
  PlayerFolders folders_{folder_.path()};
};

}  // namespace qv::test
