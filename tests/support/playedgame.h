// A variant of the minimal fixture played headless for some ticks with folders
// of its own: its log, last picture and saves.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

// events: the lines of an --events file (none when empty).
inline PlayedGame playminimal(const std::string& game003, int ticks, const std::string& events = "") {
  PlayedGame p;
  p.game = std::make_unique<BuiltGame>("minimal", std::map<std::string, std::string>{{"game.003", game003}});
  EXPECT_TRUE(p.game->ok()) << p.game->result().output;
  p.work = p.game->folder() / "run";
  std::vector<std::string> args = {"--ticks", std::to_string(ticks), "--log", (p.work / "log.txt").string(),
                                   "--shot", std::to_string(ticks) + ":" + (p.work / "shot.png").string()};
  if (!events.empty()) {
    std::filesystem::create_directories(p.work);
    writefile(p.work / "events.txt", events);
    args.insert(args.end(), {"--events", (p.work / "events.txt").string()});
  }
  const auto r = runprogram(ownfoldersplayer(p.work, p.game->data(), args));
  EXPECT_EQ(r.status, 0) << r.output;
  return p;
}

}  // namespace qv::test
