// The same headless run of the player five times at once, on a machine the
// test keeps busy besides: the saves, the log and the screenshots are the same
// bytes every time. The game saves and loads from its first cutscene and from
// a click block (costly statements, many in one tick), with the monitor bars
// moving on every drawn frame.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/builtgame.h"
#include "support/playerrun.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

std::string repeatscripts() {
  std::string scripts = test::readfile(test::fixturepath("minimal") + "/game.003");
  const std::string intro = "//Cutscene intro\nloadroom(hall)\nspeech(hero;|#1)\nsetbool(dooropen;true)\n";
  const std::string lamp = "//Object lamp1;hall\n";
  scripts.replace(scripts.find(intro), intro.size(),
                  "//Cutscene intro\nloadroom(hall)\nstarteffect(monitor)\nsavegame(1)\nsimclick(lamp1)\n"
                  "@@repeat 30\nsavegame(3)\nsetnum(saves;+1)\n@@end\nsavegame(4)\n");
  scripts.insert(scripts.find(lamp) + lamp.size(),
                 "on(click)\n{\nloadnum(cnt)\nsetnum(cnt;+1)\nsavenum(cnt)\nloadgame(1)\nwait(2)\n"
                 "setnum(after;1)\nsavegame(2)\n}\n");
  return scripts;
}

// What one run leaves that a player could see: its saves, its log and its
// shots, by name.
using RunFiles = std::map<std::string, std::string>;

RunFiles collect(const fs::path& work) {
  RunFiles files;
  const fs::path saves = work / "home/Documents/Quovex Games/Minimal Fixture/saves";
  for (const auto& entry : fs::directory_iterator(saves))
    files["saves/" + entry.path().filename().string()] = test::readfile(entry.path());
  for (const auto& entry : fs::directory_iterator(work))
    if (entry.is_regular_file()) files[entry.path().filename().string()] = test::readfile(entry.path());
  return files;
}

TEST(Repeatable, TheSameRunGivesTheSameSavesLogAndShotsOnABusyMachine) {
  test::BuiltGame game("minimal", std::map<std::string, std::string>{{"game.003", repeatscripts()}});
  ASSERT_TRUE(game.ok()) << game.result().output;

  // Busy threads for the test's duration, besides the five players.
  std::atomic<bool> busy{true};
  std::vector<std::thread> load;
  for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency() / 2); ++i)
    load.emplace_back([&busy] {
      volatile unsigned long spin = 0;
      while (busy.load(std::memory_order_relaxed)) spin = spin + 1;
    });

  constexpr int runs = 5;
  std::vector<fs::path> work;
  std::vector<std::future<test::ProgramResult>> played;
  for (int k = 0; k < runs; ++k) {
    work.push_back(game.folder() / ("run" + std::to_string(k)));
    const fs::path& w = work.back();
    // Each run has a home and runtime folder of its own, so that the five do
    // not meet as two copies of one game.
    const std::vector<std::string> argv = test::ownfoldersplayer(
        w, game.data(),
        {"--ticks", "300", "--log", (w / "log.txt").string(), "--shot", "20:" + (w / "shot20.png").string(),
         "--shot", "120:" + (w / "shot120.png").string(), "--shot", "300:" + (w / "shot300.png").string()});
    played.push_back(std::async(std::launch::async, [argv] { return test::runprogram(argv); }));
  }
  std::vector<test::ProgramResult> results;
  for (auto& p : played) results.push_back(p.get());
  busy = false;
  for (std::thread& t : load) t.join();

  for (const test::ProgramResult& r : results) ASSERT_EQ(r.status, 0) << r.output;
  const RunFiles first = collect(work[0]);
  ASSERT_TRUE(first.count("saves/save.004") && first.count("shot300.png")) << first.size();
  for (int k = 1; k < runs; ++k) {
    const RunFiles other = collect(work[k]);
    ASSERT_EQ(other.size(), first.size()) << "run " << k;
    for (const auto& [name, bytes] : first) {
      const auto found = other.find(name);
      ASSERT_NE(found, other.end()) << "run " << k << " has no " << name;
      EXPECT_TRUE(found->second == bytes) << "run " << k << ": " << name << " differs"
                                          << (name == "log.txt" ? "\n" + bytes + "\n---\n" + found->second : "");
    }
  }
}

}  // namespace
}  // namespace qv
