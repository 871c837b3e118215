// A variant of the minimal fixture played headless for some ticks with folders
// of its own: its log, last picture and saves.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "support/builtgame.h"
#include "support/minimalintro.h"
#include "support/playerrun.h"

namespace qv::test {

// The minimal fixture's scripts with statements after the first cutscene's
// room and more cutscenes after the rest.
inline std::string minimalwithintro(const std::string& intro, const std::string& more = "") {
  return withintro(readfile(fixturepath("minimal") + "/game.003"), intro, more);
}

struct PlayedGame {
  std::unique_ptr<BuiltGame> game;
  std::filesystem::path work;  // home, runtime folder, log.txt and shot.png (of the last tick)
  std::filesystem::path saves() const {
    return work / "home/Documents/Quovex Games/Minimal Fixture/saves";
  }
  std::string log() const { return readfile(work / "log.txt"); }
};

inline PlayedGame playminimal(const std::string& game003, int ticks) {
  PlayedGame p;
  p.game = std::make_unique<BuiltGame>("minimal", std::map<std::string, std::string>{{"game.003", game003}});
  EXPECT_TRUE(p.game->ok()) << p.game->result().output;
  p.work = p.game->folder() / "run";
  const auto r = runprogram(ownfoldersplayer(
      p.work, p.game->data(),
      {"--ticks", std::to_string(ticks), "--log", (p.work / "log.txt").string(), "--shot",
       std::to_string(ticks) + ":" + (p.work / "shot.png").string()}));
  EXPECT_EQ(r.status, 0) << r.output;
  return p;
}

}  // namespace qv::test
