// A variant of the minimal fixture played headless for some ticks with folders
// of its own, and the processor time the run took (the player's threads, so
// that a busy machine changes it less than the wall clock): runs of two games
// in one test compare as a ratio.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "support/builtgame.h"
#include "support/playerrun.h"

namespace qv::test {

// The minimal fixture's scripts with statements after the first cutscene's
// room and more cutscenes after the rest.
inline std::string minimalwithintro(const std::string& intro, const std::string& more = "") {
  std::string text = readfile(fixturepath("minimal") + "/game.003");
  const std::string start = "//Cutscene intro\nloadroom(hall)\n";
  text.replace(text.find(start), start.size(), start + intro);
  return text + more;
}

struct PlayedGame {
  std::unique_ptr<BuiltGame> game;
  std::filesystem::path work;  // home, runtime folder, log.txt and shot.png (of the last tick)
  double seconds = 0;
  std::filesystem::path saves() const {
    return work / "home/Documents/Quovex Games/Minimal Fixture/saves";
  }
  std::string log() const { return readfile(work / "log.txt"); }
};

inline double childprocessorseconds() {
  rusage r{};
  getrusage(RUSAGE_CHILDREN, &r);
  return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
         static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// Runs one at a time: the time is what the children waited for meanwhile.
inline PlayedGame playminimal(const std::string& game003, int ticks) {
  PlayedGame p;
  p.game = std::make_unique<BuiltGame>("minimal", std::map<std::string, std::string>{{"game.003", game003}});
  EXPECT_TRUE(p.game->ok()) << p.game->result().output;
  p.work = p.game->folder() / "run";
  const double before = childprocessorseconds();
  const auto r = runprogram(ownfoldersplayer(
      p.work, p.game->data(),
      {"--ticks", std::to_string(ticks), "--log", (p.work / "log.txt").string(), "--shot",
       std::to_string(ticks) + ":" + (p.work / "shot.png").string()}));
  p.seconds = childprocessorseconds() - before;
  EXPECT_EQ(r.status, 0) << r.output;
  return p;
}

}  // namespace qv::test
