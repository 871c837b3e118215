// Saves made while the game changes rooms, run by the player headless and each
// loaded in a new run: between the loadroom and the fade-out, in the exit
// block, on the empty screen and in the enter block of a change with a style
// of its own. Each load ends in the room the game was going to, with its
// enter block run, and the next change has the game's own style, as has a
// save made while the load waits for its fade-out; a save that names no room
// loads into the first room the run showed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/image.h"
#include "support/builtgame.h"
#include "support/playerrun.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr const char* savesunder = "home/Documents/Quovex Games/Minimal Fixture/saves";

// The minimal fixture's scripts with the rooms' blocks and the intro replaced
// and a cutscene "probe" added.
std::string roomscripts(const std::string& hallenter, const std::string& hallexit, const std::string& cellarenter,
                        const std::string& intro, const std::string& probe) {
  std::string s = test::readfile(test::fixturepath("minimal") + "/game.003");
  const auto replace = [&s](const std::string& from, const std::string& to) {
    const std::size_t at = s.find(from);
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return at != std::string::npos;
  };
  const bool whole =
      replace("//Room hall\non(enter)\n{\nplaymusic(theme)\n}\non(exit)\n{\nstopmusic()\n}\n",
              "//Room hall\non(enter)\n{\n" + hallenter + "}\non(exit)\n{\n" + hallexit + "}\n") &&
      replace("//Room cellar\non(enter)\n{\nplaysound(door)\n}\n", "//Room cellar\non(enter)\n{\n" + cellarenter + "}\n") &&
      replace("//Cutscene intro\nloadroom(hall)\nspeech(hero;|#1)\nsetbool(dooropen;true)\n",
              "//Cutscene intro\n" + intro + "//Cutscene probe\n" + probe);
  return whole ? s : std::string();
}

std::string header(const std::string& save, int line) {
  std::istringstream in(save);
  std::string s;
  for (int n = 0; n < line && std::getline(in, s);) ++n;
  if (!s.empty() && s.back() == '\r') s.pop_back();
  return s;
}

// The slots of the "Game saved to slot N." lines of a log, in order, with the
// lines that mark the change: 90 for the exit block, -1 for the cellar's load.
std::vector<int> savesandmarks(const std::string& log) {
  std::vector<int> seen;
  std::istringstream in(log);
  const std::string saved = "Game saved to slot ";
  for (std::string line; std::getline(in, line);) {
    if (const std::size_t at = line.find(saved); at != std::string::npos)
      seen.push_back(std::stoi(line.substr(at + saved.size())));
    else if (line.find("Room loaded \"cellar\".") != std::string::npos)
      seen.push_back(-1);
  }
  return seen;
}

// The pictures' colours (images/recipes.txt); the cellar is lit 160;160;200
// (game.002), which scales each channel by its light / 255.
constexpr std::uint32_t hallcolour = 0xff304050, cellarwall = 0xff202028, cellarfloor = 0xff404048;
bool litcellar(std::uint32_t shown, std::uint32_t colour) {
  const int light[3] = {160, 160, 200};
  for (int k = 0; k < 3; ++k) {
    const int shift = 16 - 8 * k;
    const int want = static_cast<int>(colour >> shift & 0xff) * light[k] / 255;
    if (std::abs(static_cast<int>(shown >> shift & 0xff) - want) > 1) return false;
  }
  return true;
}
constexpr int loadticks = 600, firstshot = 100, shotstep = 10;

struct LoadRun {
  LoadRun(std::string w, std::string f) : what(std::move(w)), file(std::move(f)) {}
  std::string what;
  std::string file;  // the save loaded as slot 1
  std::unique_ptr<test::ScratchFolder> work;
  test::ProgramResult result;
  std::string log;
  std::string lastsave;  // slot 92, the hall's enter block's
  std::string beforeload;  // slot 93, made before the load is applied
  std::vector<Image> shots;
};

void loadinnewrun(LoadRun& run, const fs::path& data) {
  run.work = std::make_unique<test::ScratchFolder>();
  const fs::path work = run.work->path();
  fs::create_directories(work / savesunder);
  test::writefile(work / savesunder / "save.001", run.file);
  std::vector<std::string> args = {"--ticks", std::to_string(loadticks), "--log", (work / "log.txt").string()};
  for (int t = firstshot; t <= loadticks; t += shotstep) {
    args.push_back("--shot");
    args.push_back(std::to_string(t) + ":" + (work / (std::to_string(t) + ".png")).string());
  }
  run.result = test::runprogram(test::ownfoldersplayer(work, data, args));
  run.log = test::readfile(work / "log.txt");
  run.lastsave = test::readfile(work / savesunder / "save.092");
  run.beforeload = test::readfile(work / savesunder / "save.093");
  for (int t = firstshot; t <= loadticks; t += shotstep) {
    std::string why;
    if (auto img = loadimage((work / (std::to_string(t) + ".png")).string(), why)) run.shots.push_back(std::move(*img));
  }
}

// Where a text stands in the log after the load, npos when it is not there.
std::size_t afterload(const std::string& log, const std::string& text) {
  const std::size_t load = log.find("Saveslot 1 loaded.");
  return load == std::string::npos ? load : log.find(text, load);
}

TEST(RoomChangeSaves, EachLoadsIntoTheRoomTheGameWasGoingToWithItsOwnStyle) {
  // The game's style is 1; the change to the cellar has style 3 of its own. A
  // function saves on every tick from the loadroom on, the hall's exit block
  // to slot 90 and the cellar's enter block to slot 91.
  test::BuiltGame saving("minimal", {{"game.003", roomscripts("playmusic(theme)\n", "stopmusic()\nsavegame(90)\n",
                                                                "playsound(door)\nsavegame(91)\n",
                                                                "setscreenchange(1)\nloadroom(hall)\nwait(1)\n"
                                                                "loadroom(cellar;3)\nfunction(probe;70)\n",
                                                                "setnum(k;+1)\nsavegame([k])\n")}});
  ASSERT_TRUE(saving.ok()) << saving.result().output;
  const fs::path work = saving.folder().path();
  const auto made = test::runprogram(
      test::ownfoldersplayer(work, saving.data(), {"--ticks", "300", "--log", (work / "log.txt").string()}));
  ASSERT_EQ(made.status, 0) << made.output;
  const std::string madelog = test::readfile(work / "log.txt");
  const fs::path saves = work / savesunder;

  // The function's saves before the exit block's are made between the
  // loadroom and the fade-out; those after it and before the cellar is loaded
  // on the empty screen.
  const auto slotfile = [&saves](int slot) {
    return test::readfile(saves / ("save." + std::string(slot < 10 ? "00" : "0") + std::to_string(slot)));
  };
  std::vector<LoadRun> runs;
  std::vector<int> before;
  enum { beforefadeout, emptyscreen, incellar } phase = beforefadeout;
  for (const int slot : savesandmarks(madelog)) {
    if (slot >= 1 && slot <= 70 && phase == beforefadeout) {
      before.push_back(slot);
    } else if (slot == 90) {
      runs.emplace_back("the exit block", test::readfile(saves / "save.090"));
      phase = emptyscreen;
    } else if (slot == -1) {
      phase = incellar;
    } else if (slot == 91) {
      runs.emplace_back("the enter block of a change with a style of its own", test::readfile(saves / "save.091"));
    } else if (slot >= 1 && slot <= 70 && phase == emptyscreen) {
      runs.emplace_back("the empty screen, slot " + std::to_string(slot), slotfile(slot));
    }
  }
  ASSERT_GE(runs.size(), 3u) << madelog;
  ASSERT_EQ(runs.front().what, "the exit block") << madelog;
  ASSERT_TRUE(runs[1].what.starts_with("the empty screen")) << madelog;
  ASSERT_FALSE(before.empty()) << madelog;
  runs.emplace_back("between the loadroom and the fade-out", slotfile(before[before.size() / 2]));
  const std::string cellarsave = runs.back().file;
  for (const LoadRun& run : runs) {
    ASSERT_FALSE(run.file.empty()) << run.what;
    // Each names the cellar and the game's own style.
    EXPECT_EQ(header(run.file, 3), "2;1000;1") << run.what;
    EXPECT_EQ(header(run.file, 5), "1") << run.what;
  }
  // A save of an earlier version, which named no room.
  std::string noroom = cellarsave;
  const std::size_t line3 = noroom.find("\r\n", noroom.find("\r\n") + 2) + 2;
  noroom.replace(line3, 1, "-1");
  runs.emplace_back("a save that names no room", noroom);

  // The new run shows the hall, loads slot 1 and, while the load waits for
  // the fade-out, saves to slot 93. The cellar's enter block saves to slot 91
  // and a second later goes back to the hall, whose enter block saves to slot
  // 92.
  test::BuiltGame loading("minimal", {{"game.003", roomscripts("playmusic(theme)\nsavegame(92)\n",
                                                                 "stopmusic()\n",
                                                                 "playsound(door)\nsavegame(91)\ntimer(1)\n"
                                                                 "loadroom(hall)\n",
                                                                 "setscreenchange(1)\nloadroom(hall)\nwait(3)\n"
                                                                 "loadgame(1)\nsavegame(93)\n",
                                                                 "setnum(k;+1)\n")}});
  ASSERT_TRUE(loading.ok()) << loading.result().output;
  std::vector<std::future<void>> going;
  for (LoadRun& run : runs) going.push_back(std::async(std::launch::async, [&run, &loading] {
    loadinnewrun(run, loading.data());
  }));
  for (auto& g : going) g.get();

  const std::size_t shots = (loadticks - firstshot) / shotstep + 1;
  for (const LoadRun& run : runs) {
    SCOPED_TRACE(run.what);
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    ASSERT_EQ(run.shots.size(), shots) << run.log;
    ASSERT_NE(afterload(run.log, "Saveslot 1 loaded."), std::string::npos) << run.log;
    // The hall's enter block saves to slot 92 (the list leaves out a message
    // that came shortly before, so "Room loaded" of the hall may not be there).
    const std::size_t hall = afterload(run.log, "Game saved to slot 92.");
    ASSERT_NE(hall, std::string::npos) << run.log;
    if (&run == &runs.back()) {
      EXPECT_NE(afterload(run.log, "Saveslot 1 names no room: the game goes on in room hall."), std::string::npos)
          << run.log;
      EXPECT_EQ(afterload(run.log, "Room loaded \"cellar\"."), std::string::npos) << run.log;
      EXPECT_EQ(run.shots.back().argb(160, 50), hallcolour);
    } else {
      // The cellar and its enter block, then the hall again.
      const std::size_t cellar = afterload(run.log, "Room loaded \"cellar\".");
      ASSERT_NE(cellar, std::string::npos) << run.log;
      const std::size_t entered = run.log.find("Game saved to slot 91.", cellar);
      EXPECT_NE(entered, std::string::npos) << run.log;
      EXPECT_GT(hall, entered) << run.log;
      bool shown = false;
      for (const Image& shot : run.shots)
        shown = shown || (litcellar(shot.argb(160, 50), cellarwall) && litcellar(shot.argb(160, 150), cellarfloor));
      EXPECT_TRUE(shown) << "no shot shows the cellar";
    }
    // The change into the hall after the load has the game's own style, and
    // the save names the hall.
    EXPECT_EQ(header(run.lastsave, 3), "1;1000;1");
    EXPECT_EQ(header(run.lastsave, 5), "1");
    // The load's own fade-out is no style of the game's: a save made during
    // it names the hall it leaves and the game's style.
    EXPECT_EQ(header(run.beforeload, 3), "1;1000;1");
    EXPECT_EQ(header(run.beforeload, 5), "1");
  }
}

}  // namespace
}  // namespace qv
