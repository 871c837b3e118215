// Loads that are refused and saves folders that take no file, run by the player
// headless: a damaged save asked for while a room is shown changes nothing, and
// the built-in menu loads, starts anew, saves and quits where its slot names
// cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/image.h"
#include "support/builtgame.h"
#include "support/minimalintro.h"
#include "support/playerrun.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr const char* savesunder = "home/Documents/Quovex Games/Minimal Fixture/saves";

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
  return n;
}

// One run of the player in its own folders under work.
struct SavesRun {
  fs::path work;
  test::ProgramResult result;
  fs::path saves() const { return work / savesunder; }
  std::string log() const { return test::readfile(work / "log.txt"); }
};

// The saves folder of a run: a plain folder; a read-only file system of its
// own, which a shell in a user and mount namespace mounts so that even root
// cannot write there; or a file where the folder should be.
enum class Saves { folder, readonly, file };

bool namespacesavailable() { return test::runprogram({"unshare", "-rm", "true"}).status == 0; }

// The player with args and a log, its saves folder holding copies of the files
// in from (when given).
SavesRun runwithsaves(const fs::path& work, const fs::path& data, Saves saves, const fs::path& from,
                      std::vector<std::string> args) {
  SavesRun run{work, {}};
  const test::PlayerFolders folders(work);
  args.insert(args.end(), {"--log", (work / "log.txt").string()});
  const std::vector<std::string> argv = folders.player(data, args);
  if (saves == Saves::file) {
    fs::create_directories(run.saves().parent_path());
    test::writefile(run.saves(), "not a folder");
  } else {
    fs::create_directories(run.saves());
  }
  if (saves != Saves::readonly) {
    if (!from.empty())
      for (const fs::directory_entry& f : fs::directory_iterator(from))
        fs::copy(f.path(), run.saves() / f.path().filename());
    run.result = test::runprogram(argv);
    return run;
  }
  // The paths reach the shell as its arguments, so they need no quoting.
  std::vector<std::string> shell = {
      "unshare", "-rm", "sh", "-c",
      "S=\"$1\"; F=\"$2\"; shift 2; mount -t tmpfs -o size=1m tmpfs \"$S\" && "
      "{ [ -z \"$F\" ] || cp \"$F\"/* \"$S\"/; } && mount -o remount,ro \"$S\" && exec \"$@\"",
      "sh", run.saves().string(), from.string()};
  shell.insert(shell.end(), argv.begin(), argv.end());
  run.result = test::runprogram(shell);
  return run;
}

// The fixture's intro skipped and the built-in menu opened with Esc; then the
// input in then. The menu of the 320 x 200 fixture has its buttons at x 248:
// LOAD at y 20, SAVE at 51, NEW at 100, QUIT at 133; slot 1 is selected.
std::string menuevents(const std::string& then) {
  return "100 keydown 27\n102 keyup 27\n130 keydown 27\n132 keyup 27\n" + then;
}
std::string click(int tick, int y) {
  const std::string at = " 248 " + std::to_string(y) + "\n";
  return std::to_string(tick) + " mousemove" + at + std::to_string(tick + 2) + " mousedown mbleft" + at +
         std::to_string(tick + 4) + " mouseup mbleft" + at;
}
constexpr int loady = 20, savey = 51, newy = 100, quity = 133;
constexpr const char* answeryes = " keypress 121\n";

// The log with the run's own folder written as WORK, without the lines that
// hold dropped.
std::string comparablelog(const SavesRun& run, const std::string& dropped) {
  std::istringstream in(run.log());
  const std::string work = run.work.string();
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (line.find(dropped) != std::string::npos) continue;
    for (std::size_t at; (at = line.find(work)) != std::string::npos;) line.replace(at, work.size(), "WORK");
    out += line + "\n";
  }
  return out;
}

// The game's later save and last picture, with a damaged save.003 that its
// main loop asks for, are those of the game without a file for slot 3, whose
// save holds at least `least` bytes.
void refusedloadsleavethegame(const test::BuiltGame& game, std::uintmax_t least) {
  constexpr int ticks = 500;
  const auto play = [&game](const std::string& name, const std::optional<std::string>& slot3) {
    const fs::path work = game.folder() / name;
    fs::create_directories(work / savesunder);
    if (slot3) test::writefile(work / savesunder / "save.003", *slot3);
    return runwithsaves(work, game.data(), Saves::folder, {},
                        {"--ticks", std::to_string(ticks), "--shot",
                         std::to_string(ticks) + ":" + (work / "end.png").string()});
  };
  // Without a file for slot 3 the load does nothing at all.
  const SavesRun plain = play("plain", std::nullopt);
  ASSERT_EQ(plain.result.status, 0) << plain.result.output;
  const std::string save = test::readfile(plain.saves() / "save.002");
  ASSERT_FALSE(save.empty()) << plain.log();
  ASSERT_GE(save.size(), least);
  ASSERT_EQ(plain.log().find("Saveslot 3"), std::string::npos) << plain.log();

  std::string badnumber = save;
  const std::size_t line3 = badnumber.find("\r\n", badnumber.find("\r\n") + 2) + 2;
  badnumber.replace(line3, badnumber.find(';', line3) - line3, "hall");
  struct Case {
    const char* what;
    std::string file;
    const char* says;
  } cases[] = {
      {"cut short", save.substr(0, save.size() / 2), "Saveslot 3 not loaded: save.003"},
      {"a room that is no number", badnumber, "Saveslot 3 not loaded: save.003, line 3: "},
  };
  std::vector<std::future<SavesRun>> runs;
  for (const Case& c : cases)
    runs.push_back(std::async(std::launch::async, play, std::string(c.what), std::optional<std::string>(c.file)));
  for (std::size_t k = 0; k < runs.size(); ++k) {
    SCOPED_TRACE(cases[k].what);
    const SavesRun run = runs[k].get();
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    const std::string log = run.log();
    EXPECT_EQ(count(log, cases[k].says), 1u) << log;
    EXPECT_EQ(log.find("Saveslot 3 loaded."), std::string::npos) << log;
    // The game went on in its room: the later save and the last picture are
    // those of the run without the load.
    const std::string later = test::readfile(run.saves() / "save.002");
    EXPECT_TRUE(later == save) << "the later save begins " << later.substr(0, 60);
    EXPECT_TRUE(test::readfile(run.work / "end.png") == test::readfile(plain.work / "end.png"))
        << "the last picture differs";
  }
}

TEST(RefusedLoad, ADamagedSaveAskedForInARoomLeavesTheGameGoingOnAsItWas) {
  // Once play has begun the main loop asks for slot 3 and saves to slot 2 two
  // seconds later, long after a fade-out would have ended. The game of real
  // size has saves of more than 1 MB: reading the damaged one in the loop's
  // tick holds nothing back either.
  const std::map<std::string, std::string> fixture = test::minimalwithloop(
      "if_bool(dooropen;true)\n{\nsetbool(dooropen;false)\nloadgame(3)\nwait(2)\nsavegame(2)\n}\n");
  std::map<std::string, std::string> large = fixture;
  large["game.003"] = test::withintro(large["game.003"], test::largestate());
  const std::pair<const char*, std::map<std::string, std::string>> games[] = {{"fixture", fixture},
                                                                             {"real size", large}};
  for (const auto& [size, scripts] : games) {
    SCOPED_TRACE(size);
    const test::BuiltGame game("minimal", scripts);
    ASSERT_TRUE(game.ok()) << game.result().output;
    refusedloadsleavethegame(game, std::string(size) == "fixture" ? 0 : 1u << 20);
  }
}

// LOAD and NEW in a read-only saves folder do what they do in a writable one,
// saying once that the slot names were not written.
TEST(ReadOnlySaves, LoadAndNewGoAheadWithoutWritingTheSlotNames) {
  if (!namespacesavailable()) GTEST_SKIP() << "no user and mount namespaces here";
  test::BuiltGame game("minimal");
  ASSERT_TRUE(game.ok()) << game.result().output;
  const fs::path root = game.folder().path();
  // A save for slot 1, made by the menu's SAVE.
  test::writefile(root / "save.events", menuevents(click(150, savey)));
  const SavesRun saving = runwithsaves(root / "saving", game.data(), Saves::folder, {},
                                       {"--ticks", "200", "--events", (root / "save.events").string()});
  ASSERT_EQ(saving.result.status, 0) << saving.result.output;
  ASSERT_TRUE(fs::exists(saving.saves() / "save.001")) << saving.log();

  struct Case {
    const char* what;
    std::string events;
    const char* done;  // in the log, once
  } cases[] = {
      {"load", menuevents(click(150, loady)), "Saveslot 1 loaded."},
      {"new", menuevents(click(150, newy) + "160" + answeryes), "Saveslot 99 loaded."},
  };
  // Each case in a writable and in a read-only folder, the four runs at once.
  std::vector<std::future<SavesRun>> runs;
  for (const Case& c : cases) {
    const fs::path events = root / (std::string(c.what) + ".events");
    test::writefile(events, c.events);
    for (Saves saves : {Saves::folder, Saves::readonly})
      runs.push_back(std::async(std::launch::async, runwithsaves,
                                root / (std::string(c.what) + (saves == Saves::readonly ? "-ro" : "-rw")),
                                game.data(), saves, saving.saves(),
                                std::vector<std::string>{"--ticks", "400", "--events", events.string()}));
  }
  const std::string names = "Cannot write the save slot names: ";
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.what);
    const SavesRun writable = runs[2 * k].get(), readonly = runs[2 * k + 1].get();
    ASSERT_EQ(writable.result.status, 0) << writable.result.output;
    ASSERT_EQ(readonly.result.status, 0) << readonly.result.output;
    EXPECT_EQ(count(writable.log(), c.done), 1u) << writable.log();
    EXPECT_EQ(count(writable.log(), names), 0u) << writable.log();
    EXPECT_EQ(count(readonly.log(), names), 1u) << readonly.log();
    EXPECT_EQ(count(readonly.log(), names + "cannot create a temporary file for " +
                                        (readonly.saves() / "saves.ini").string() + ": Read-only file system"),
              1u)
        << readonly.log();
    EXPECT_EQ(comparablelog(readonly, names), comparablelog(writable, names));
  }
}

// Where saves.ini cannot be made at start, Esc still opens the menu: SAVE says
// it could not save, in the menu and in the log, and leaves the menu open, and
// QUIT closes the game.
TEST(ReadOnlySaves, WithoutSlotNamesTheMenuOpensAndQuits) {
  test::BuiltGame game("minimal");
  ASSERT_TRUE(game.ok()) << game.result().output;
  const fs::path root = game.folder().path();
  // SAVE; Esc closes the menu and the game plays on for more than a hundred
  // ticks, so that QUIT's own message about the slot names is not taken for a
  // repeat of SAVE's; Esc opens the menu again and QUIT ends the game.
  test::writefile(root / "menu.events",
                  menuevents(click(150, savey) + "175 keydown 27\n177 keyup 27\n300 keydown 27\n302 keyup 27\n" +
                             click(320, quity) + "330" + answeryes));
  std::vector<Saves> kinds = {Saves::file};
  if (namespacesavailable())
    kinds.push_back(Saves::readonly);
  else
    std::cout << "[  SKIPPED ] the read-only case: no user and mount namespaces here\n";
  const auto name = [](Saves saves) { return std::string(saves == Saves::file ? "file" : "ro"); };
  const auto shot = [&root, &name](Saves saves, int tick) {
    return root / (name(saves) + "-" + std::to_string(tick) + ".png");
  };
  std::vector<std::future<SavesRun>> runs;
  for (Saves saves : kinds) {
    std::vector<std::string> args = {"--ticks", "400", "--events", (root / "menu.events").string()};
    for (int t : {125, 151, 168, 390})
      args.insert(args.end(), {"--shot", std::to_string(t) + ":" + shot(saves, t).string()});
    runs.push_back(std::async(std::launch::async, runwithsaves, root / name(saves), game.data(), saves,
                              fs::path(), args));
  }
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    SCOPED_TRACE(kinds[k] == Saves::file ? "a file where the folder should be" : "read-only");
    const SavesRun run = runs[k].get();
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    const std::string log = run.log();
    EXPECT_EQ(count(log, "the game cannot be saved: "), 1u) << log;  // at start, before any click
    EXPECT_EQ(count(log, "Starting first cutscene..."), 1u) << log;
    // SAVE, then QUIT, each say that the slot names could not be written; no
    // save is written or said to be.
    EXPECT_EQ(count(log, "Cannot write the save slot names: "), 2u) << log;
    EXPECT_EQ(count(log, "Game saved to slot 1"), 0u) << log;
    std::string why;
    const auto picture = [&](int tick) {
      std::optional<Image> p = loadimage(shot(kinds[k], tick).string(), why);
      EXPECT_TRUE(p) << why;
      return p;
    };
    const std::optional<Image> before = picture(125), pointed = picture(151), menu = picture(168);
    ASSERT_TRUE(before && pointed && menu);
    // The menu shows after the failed SAVE, over most of the room shown before.
    int changed = 0;
    for (int y = 0; y < before->height; ++y)
      for (int x = 0; x < before->width; ++x) changed += before->argb(x, y) != menu->argb(x, y);
    EXPECT_GT(changed, before->width * before->height / 4);
    // Against the menu with the pointer on SAVE just before the click, only
    // the line under the buttons changed, where the text speed was: it says
    // that the game could not be saved.
    int top = menu->height, bottom = -1;
    for (int y = 0; y < menu->height; ++y)
      for (int x = 0; x < menu->width; ++x)
        if (pointed->argb(x, y) != menu->argb(x, y)) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    EXPECT_GT(top, quity + 10);
    EXPECT_GE(bottom, top);
    EXPECT_LT(bottom - top, 16);
    // QUIT closed the game before its last tick.
    EXPECT_FALSE(fs::exists(shot(kinds[k], 390)));
  }
}

}  // namespace
}  // namespace qv
