// The player as a program on the fixture game: headless runs with their
// screenshots, sound and log, the exit codes of its errors, the device's
// failure, and termination signals, each leaving no work folder, lock or run
// signal behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "platform/image.h"
#include "support/builtgame.h"
#include "support/playerrun.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::BuiltGame;
using test::readfile;
using test::runprogram;
using test::writefile;

using test::playerpath;

class PlayerRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.ok()) << game.result().output;
    folders.use();
  }

  test::ProgramResult player(std::vector<std::string> args) {
    args.insert(args.begin(), {playerpath(), "--data", game.data().string()});
    return runprogram(args);
  }

  // Nothing of a finished run is left: the work folder, the lock, the run signal.
  void expectcleanedup() {
    EXPECT_TRUE(fs::is_empty(run))
        << "left in the runtime folder: "
        << (fs::is_empty(run) ? "" : fs::directory_iterator(run)->path().string());
    EXPECT_FALSE(fs::exists(home / "Documents/Quovex Games/ichlaufe.txt"));
  }

  std::string config() const {
    return (home / "Documents/Quovex Games/Minimal Fixture/config.cfg").string();
  }

  // One build of the fixture serves every test: the player only reads the data
  // folder, and each test has a home, a runtime folder and outputs of its own.
  static void SetUpTestSuite() { shared = new BuiltGame("minimal"); }
  static void TearDownTestSuite() {
    delete shared;
    shared = nullptr;
  }

  static inline BuiltGame* shared = nullptr;
  const BuiltGame& game = *shared;
  test::ScratchFolder own;
  test::PlayerFolders folders{own.path()};
  fs::path home = folders.home();
  fs::path run = folders.run();
  fs::path out = own.path();
};

TEST_F(PlayerRunTest, HeadlessShotsSoundAndLog) {
  const auto r =
      player({"--headless", "--ticks", "3", "--shot", "0:" + (out / "first.png").string(), "--shot",
              "3:" + (out / "last.png").string(), "--audio", (out / "run.wav").string(), "--log",
              (out / "log.txt").string()});
  ASSERT_EQ(r.status, 0) << r.output;
  for (const char* name : {"first.png", "last.png"}) {
    std::string why;
    const auto img = loadimage((out / name).string(), why);
    ASSERT_TRUE(img) << why;
    EXPECT_EQ(img->width, 320);
    EXPECT_EQ(img->height, 200);
  }
  const std::string wav = readfile(out / "run.wav");
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 4), "WAVE");
  EXPECT_TRUE(fs::exists(out / "log.txt"));
  expectcleanedup();
}

TEST_F(PlayerRunTest, HeadlessRunReachesPlayAndEndsAsTheWindowWould) {
  const auto r =
      player({"--headless", "--ticks", "300", "--shot", "2:" + (out / "loading.png").string(),
              "--shot", "300:" + (out / "game.png").string(), "--log", "-"});
  ASSERT_EQ(r.status, 0) << r.output;
  // The close after the last tick was honoured, which it is only in play.
  EXPECT_EQ(r.output.find("the run ended"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Starting first cutscene..."), std::string::npos) << r.output;
  std::string why;
  const auto loading = loadimage((out / "loading.png").string(), why);
  const auto play = loadimage((out / "game.png").string(), why);
  ASSERT_TRUE(loading && play) << why;
  EXPECT_NE(loading->pixels, play->pixels);
  expectcleanedup();
}

// A run whose last tick comes before the game is played is a short run, not a
// failure: it ends with status 0 and a note saying where the start had got to.
TEST_F(PlayerRunTest, ARunEndingWhileTheGameStartsIsANormalEnd) {
  struct Case {
    const char* ticks;
    const char* note;
  } cases[] = {
      {"0", "player: note: the run ended before the game had started loading\n"},
      {"5", "player: note: the run ended while the game was still loading (its loading screen fading in)\n"},
      {"20", "player: note: the run ended when the game had loaded but was not yet played (its loading screen fading out)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks);
    const auto r = player({"--headless", "--ticks", c.ticks});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, c.note);
    expectcleanedup();
  }
}

TEST_F(PlayerRunTest, ErrorsAndTheirExitCodes) {
  auto r = player({"--frames", "3"});
  EXPECT_EQ(r.status, 2);
  // The line has the mark of every error (where there is a display, a box
  // shows it too: tests/hostwindow).
  EXPECT_NE(r.output.find("player: error: unknown argument \"--frames\"\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("usage: player"), std::string::npos);

  writefile(config(), "Device = 7\r\n");
  r = player({"--headless", "--ticks", "100"});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("Could not initialize Render Device. "), std::string::npos) << r.output;
  expectcleanedup();

  // The value stands whole in the message, its control bytes escaped: a NUL
  // would end the message there. The message is UTF-8, the file in the game's
  // code page.
  struct Bad {
    std::string value, shown;
  };
  for (const Bad& bad : {Bad{"x", "x"}, Bad{std::string("2\0junk", 6), "2\\x00junk"},
                         Bad{"a\\b\x01\x7f c", "a\\\\b\\x01\\x7f c"}, Bad{"\xE9t\xE9", "\u00E9t\u00E9"}}) {
    SCOPED_TRACE(bad.shown);
    writefile(config(), "Screenmode = " + bad.value + "\n");
    r = player({"--headless", "--ticks", "1"});
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("config.cfg: Screenmode \"" + bad.shown + "\" is not a whole number\n"), std::string::npos)
        << r.output;
    expectcleanedup();
  }
}

// --help names where the settings and the saves are kept. A program without
// --data and without a data folder beside it names the demo built beside it,
// where there is one.
TEST_F(PlayerRunTest, TheHelpAndAMissingDataFolderSayWhereToLook) {
  const auto help = runprogram({playerpath(), "--help"});
  EXPECT_EQ(help.status, 0) << help.output;
  EXPECT_NE(help.output.find("config.cfg in <documents>/Quovex Games/<title>/"), std::string::npos) << help.output;
  EXPECT_NE(help.output.find("saves kept in its saves folder"), std::string::npos) << help.output;

  const fs::path play = own / "play";
  fs::create_directories(play / "demo/data");
  fs::create_hard_link(playerpath(), play / "player");
  auto r = runprogram({(play / "player").string(), "--headless", "--ticks", "1"});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("/play/data: there is no such folder"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("demo"), std::string::npos) << "no demo there yet\n" << r.output;
  fs::copy(game.data() / "game.nfo", play / "demo/data/game.nfo");
  r = runprogram({(play / "player").string(), "--headless", "--ticks", "1"});
  EXPECT_EQ(r.status, 1) << r.output;
  const std::string demo = (play / "demo/data").string();
  EXPECT_NE(r.output.find("; the demo is in " + demo + ": player --data " + demo), std::string::npos) << r.output;
}

// Every way the start can fail names its reason on standard error and ends
// with the status the README lists; a missing sound archive is only a warning.
TEST_F(PlayerRunTest, StartupFailuresSayWhyWithTheirExitStatus) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& data)> change;
    std::vector<std::string> options;
    int status;
    const char* says;
  };
  const std::vector<std::string> headless = {"--headless", "--ticks", "1"};
  const Case cases[] = {
      {"no folder", [](const fs::path& data) { fs::remove_all(data); }, headless, 1,
       "there is no such folder"},
      {"empty folder",
       [](const fs::path& data) {
         fs::remove_all(data);
         fs::create_directories(data);
       },
       headless, 1, "no game here (game.nfo could not be found)"},
      {"dotted title", [](const fs::path& data) { writefile(data / "game.nfo", ". ..\r\n200\r\n320\r\n"); },
       headless, 1, "names no folder for the saves"},
      {"no gfx.dat", [](const fs::path& data) { fs::remove(data / "gfx.dat"); }, headless, 1,
       "/case/data/gfx.dat could not be found!"},
      {"damaged gfx.dat", [](const fs::path& data) { writefile(data / "gfx.dat", "not an archive"); },
       headless, 1, "/case/data/gfx.dat cannot be read: "},
      {"no sfx.dat", [](const fs::path& data) { fs::remove(data / "sfx.dat"); }, headless, 0,
       "/case/data/sfx.dat could not be found: the game plays without sounds."},
      {"damaged sfx.dat", [](const fs::path& data) { writefile(data / "sfx.dat", "not an archive"); },
       headless, 0, "/case/data/sfx.dat cannot be read: sfx.dat: cannot open the archive"},
      {"no movie.dat", [](const fs::path& data) { fs::remove(data / "movie.dat"); }, headless, 0,
       "/case/data/movie.dat could not be found: the game plays without videos."},
      // The box names the file that is missing, not only the device.
      {"no font.xml", [](const fs::path& data) { fs::remove(data / "font.xml"); }, {"--headless", "--ticks", "50"}, 1,
       "Could not initialize Render Device. "},
      {"no display", [](const fs::path&) {}, {"--ticks", "1"}, 3, "no display to open the window on (DISPLAY is not set"},
      // Without a runtime folder Wayland cannot be reached: its library says nothing.
      {"no display, no runtime folder", [](const fs::path&) {}, {"--ticks", "1"}, 3,
       "player: error: no display to open the window on (DISPLAY is not set"},
      // The data folder needs no display, so it is what is reported.
      {"no display, no folder", [](const fs::path& data) { fs::remove_all(data); }, {"--ticks", "1"}, 1,
       "there is no such folder"},
      {"wrong display", [](const fs::path&) {}, {"--ticks", "1"}, 3,
       "no display to open the window on (DISPLAY is \":97\""},
      {"invisible driver", [](const fs::path&) {}, {"--ticks", "1"}, 3,
       "SDL_VIDEODRIVER is \"offscreen\", which shows no window"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path data = own / "case" / "data";
    fs::remove_all(data.parent_path());
    fs::create_directories(data.parent_path());
    fs::copy(game.data(), data, fs::copy_options::recursive);
    c.change(data);
    const std::string what = c.what;
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    if (what == "invisible driver") setenv("SDL_VIDEODRIVER", "offscreen", 1);
    else unsetenv("SDL_VIDEODRIVER");
    if (what == "wrong display") setenv("DISPLAY", ":97", 1);
    std::vector<std::string> args = {playerpath(), "--data", data.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    if (what == "no display, no runtime folder") args.insert(args.begin(), {"env", "-u", "XDG_RUNTIME_DIR"});
    const auto r = runprogram(args);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    unsetenv("DISPLAY");
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    if (what == "no font.xml") {
      const std::size_t box = r.output.find("Could not initialize Render Device. ");
      EXPECT_NE(r.output.find("/case/data/font.xml: No such file", box), std::string::npos) << r.output;
    }
    EXPECT_EQ(r.output.find("Error: error:"), std::string::npos) << r.output;
    // Every line is the player's own, and one reason is given.
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.rfind("player: ", 0), 0u) << line;
    if (c.status != 0) {
      EXPECT_EQ(r.output.find("player: error:"), r.output.rfind("player: error:")) << r.output;
    }
    expectcleanedup();
  }
}

TEST_F(PlayerRunTest, ThePassLineKeyLiesBesideTheProgramOrInItsShareFolder) {
  // A copy of the player in an installed layout, away from the build folder.
  test::ScratchFolder install;
  fs::create_directories(install / "bin");
  fs::copy_file(playerpath(), install / "bin/player");
  struct Case {
    const char* folder;  // of the key; empty: none
    bool loads;
  };
  const Case cases[] = {{"bin", true}, {"share/quovexplayer", true}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    fs::remove(install / "bin/passline.cfg");
    fs::remove_all(install / "share");
    if (*c.folder) {
      fs::create_directories(install / c.folder);
      fs::copy_file(test::passlinekeypath(), install / c.folder / "passline.cfg");
    }
    const auto r = runprogram({(install / "bin/player").string(), "--data", game.data().string(),
                               "--headless", "--ticks", "300", "--log", "-"});
    if (c.loads) {
      EXPECT_EQ(r.status, 0) << r.output;
      EXPECT_NE(r.output.find("Starting first cutscene..."), std::string::npos) << r.output;
    } else {
      EXPECT_EQ(r.status, 1) << r.output;
      EXPECT_NE(r.output.find("the pass-line key file passline.cfg is missing: it belongs beside "
                              "the program in " + (install / "bin").string() + " or in " +
                              (install / "share/quovexplayer").string()),
                std::string::npos)
          << r.output;
    }
    expectcleanedup();
  }
}

// The fixture game built with `text` put into its scripts after `after`.
test::ProgramResult buildvariant(const fs::path& folder, const std::string& after,
                                 const std::string& text) {
  fs::copy(test::fixturepath("minimal"), folder / "source", fs::copy_options::recursive);
  std::string scripts = readfile(folder / "source/game.003");
  const std::size_t at = scripts.find(after);
  if (at == std::string::npos) return {-1, "no \"" + after + "\" in the scripts"};
  scripts.insert(at + after.size(), text);
  writefile(folder / "source/game.003", scripts);
  return runprogram({test::gamebuilderpath(), (folder / "source").string(), (folder / "data").string()});
}

TEST_F(PlayerRunTest, ALoopNamingAMissingFunctionIsLoggedOnce) {
  test::ScratchFolder variant;
  const auto built = buildvariant(variant.path(), "//Room hall\n", "on(loop1)\n{\nfunction(ghost;*)\n}\n");
  ASSERT_EQ(built.status, 0) << built.output;

  const auto r = runprogram({playerpath(), "--data", (variant / "data").string(), "--headless",
                             "--ticks", "300", "--log", "-"});
  ASSERT_EQ(r.status, 0) << r.output;
  int logged = 0;
  for (std::size_t at = 0; (at = r.output.find("Function ghost not started", at)) != std::string::npos;
       ++at)
    ++logged;
  EXPECT_EQ(logged, 1) << r.output;
  expectcleanedup();
}

TEST_F(PlayerRunTest, AnObjectOpacityKeepsItsLowEightBits) {
  // The hall's lamp at opacity 300 looks as at 44, and unlike at 255.
  std::map<std::string, PixelBytes> shots;
  for (const char* alpha : {"300", "44", "255"}) {
    SCOPED_TRACE(alpha);
    test::ScratchFolder variant;
    const auto built = buildvariant(variant.path(), "//Room hall\non(enter)\n{\n",
                                    std::string("setobjalpha(lamp1;") + alpha + ")\n");
    ASSERT_EQ(built.status, 0) << built.output;
    const auto r = runprogram({playerpath(), "--data", (variant / "data").string(), "--headless",
                               "--ticks", "300", "--shot", "300:" + (variant / "hall.png").string()});
    ASSERT_EQ(r.status, 0) << r.output;
    std::string why;
    const auto shot = loadimage((variant / "hall.png").string(), why);
    ASSERT_TRUE(shot) << why;
    shots[alpha] = shot->pixels;
  }
  EXPECT_EQ(shots["300"], shots["44"]);
  EXPECT_NE(shots["255"], shots["44"]);
}

// Starts the player and ends it with a signal once its work folder exists (and
// what is to be done while it runs is done).
int rununtilsignal(const std::vector<std::string>& argv, int sig, const fs::path& workfolder,
                   const std::function<void()>& whilerunning = {}) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  for (int i = 0; i < 3000 && !fs::exists(workfolder); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  if (whilerunning) whilerunning();
  kill(pid, sig);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(PlayerRunTest, TerminationSignalsEndTheRunCleanly) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    const int code = rununtilsignal({playerpath(), "--data", game.data().string(), "--headless"},
                                    sig, run / "Minimal Fixture");
    EXPECT_EQ(code, 128 + sig);
    expectcleanedup();
  }
}

// Copies that see different runtime folders share the game's user folder: the
// lock file there catches the second one, whose message names the game once
// (in the caption), and the first one's files stay as they are.
TEST_F(PlayerRunTest, ASecondCopyWithAnotherRuntimeFolderIsCaughtByTheUserFolder) {
  const fs::path otherrun = out / "otherrun";
  fs::create_directories(otherrun);
  fs::permissions(otherrun, fs::perms::owner_all);
  const fs::path userfolder = home / "Documents/Quovex Games/Minimal Fixture";
  test::ProgramResult second;
  bool lockedwhilerunning = false;
  const int code = rununtilsignal(
      {playerpath(), "--data", game.data().string(), "--headless"}, SIGTERM, run / "Minimal Fixture",
      [&] {
        lockedwhilerunning = fs::exists(userfolder / "player.lock");
        setenv("XDG_RUNTIME_DIR", otherrun.c_str(), 1);
        second = player({"--headless", "--ticks", "50"});
        setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
      });
  EXPECT_TRUE(lockedwhilerunning);
  EXPECT_EQ(second.status, 4) << second.output;
  EXPECT_NE(second.output.find("player: note: Minimal Fixture: This game is running already."),
            std::string::npos)
      << second.output;
  EXPECT_TRUE(fs::is_empty(otherrun));
  EXPECT_EQ(code, 128 + SIGTERM);
  EXPECT_FALSE(fs::exists(userfolder / "player.lock"));
  expectcleanedup();
}

// A game whose room loop never waits and fails in every statement, and whose
// game.004 is a bomb of zeros: the player refuses the bomb by name, and with a
// plain game.004 the runaway loop costs each tick only the script time limit:
// 300 ticks end, with the repeated messages counted instead of written out.
TEST_F(PlayerRunTest, HostileGameIsRefusedOrBoundedAndTheLogStaysSmall) {
  test::ScratchFolder source;
  fs::copy(test::fixturepath("minimal"), source.path(), fs::copy_options::recursive);
  std::string scripts = readfile(source / "game.003");
  const auto at = scripts.find("playmusic(theme)");
  ASSERT_NE(at, std::string::npos);
  scripts.insert(scripts.find('}', at) + 2,
                 "on(loop1)\n{\n@@repeat 30000\nnosuchcommand(1;-2147483648)\nsetlight(self;0;0;-2147483648)\n"
                 "@@end\n}\n");
  writefile(source / "game.003", scripts);

  // The bomb: game.004 followed by 20 MB of zeros (below the size limit, far
  // beyond the ratio).
  const auto bomb = source / "game.004";
  fs::copy_file(bomb, source / "plain.004");
  {
    std::ofstream out(bomb, std::ios::binary | std::ios::app);
    const std::string zeros(1 << 20, '\0');
    for (int i = 0; i < 20; ++i) out << zeros;
  }
  test::ScratchFolder built;
  auto b = runprogram({test::gamebuilderpath(), source.path(), (built / "data").string()});
  ASSERT_EQ(b.status, 0) << b.output;
  auto r = runprogram({playerpath(), "--data", (built / "data").string(), "--headless", "--ticks", "100",
                       "--log", "-"});
  EXPECT_NE(r.output.find("game.dat: game.004: refused, compressed more than 200 to 1 (the limit)"),
            std::string::npos)
      << r.output.substr(0, 4000);
  expectcleanedup();

  fs::rename(source / "plain.004", bomb);
  b = runprogram({test::gamebuilderpath(), source.path(), (built / "data").string()});
  ASSERT_EQ(b.status, 0) << b.output;
  const fs::path log = out / "runaway.txt";
  r = runprogram({playerpath(), "--data", (built / "data").string(), "--headless", "--ticks", "300", "--log",
                  log.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string text = readfile(log);
  EXPECT_NE(text.find("Script source ob2 ran 10000 statements in one tick"), std::string::npos)
      << text.substr(0, 4000);
  EXPECT_NE(text.find("(repeated 100 times)"), std::string::npos) << text.substr(0, 4000);
  EXPECT_LT(text.size(), 100000u);
  expectcleanedup();
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// Names outside ASCII: the intro enters the room "türe", whose image "café" and
// sound "türglocke" are found in the archives and in the work folder.
TEST(PlayerRunNames, NonAsciiRoomImageAndSoundNamesAreFound) {
  BuiltGame game("nonascii");
  ASSERT_TRUE(game.ok()) << game.result().output;
  test::playerfolders(game.folder().path());
  const fs::path shot = game.folder() / "room.png", sound = game.folder() / "sound.wav",
                 log = game.folder() / "log.txt";
  const auto r = runprogram({playerpath(), "--data", game.data().string(), "--headless", "--ticks",
                             "100", "--shot", "100:" + shot.string(), "--audio", sound.string(),
                             "--log", log.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(readfile(log).find("Room loaded \"t\xC3\xBCre\""), std::string::npos) << readfile(log);
  std::string why;
  const auto img = loadimage(shot.string(), why);
  ASSERT_TRUE(img) << why;
  // The image's floor (lighter) below its wall: the picture, not a black screen.
  const auto level = [&](int x, int y) {
    const std::uint32_t c = img->argb(x, y);
    return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF);
  };
  EXPECT_GT(level(160, 50), 0u);
  EXPECT_GT(level(160, 150), level(160, 50));
  // The room's sound is heard: the recording is not all silence.
  const std::string wav = readfile(sound);
  ASSERT_GT(wav.size(), 44u);
  EXPECT_NE(wav.find_first_not_of('\0', 44), std::string::npos);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// The fixture with a main loop that saves to slot 2 once play has begun.
std::map<std::string, std::string> savingscripts() {
  auto scripts = test::minimalwithloop("if_bool(dooropen;true)\n{\nsetbool(dooropen;false)\nsavegame(2)\n}\n");
  EXPECT_FALSE(scripts.empty()) << "the fixture's main script changed";
  return scripts;
}

// The saves folder is a file system of its own, set up by a shell in a user
// and mount namespace before the player runs in it: read-only, or full. A
// save that fails there says the system's reason on standard error and in the
// log and leaves the older save as it was; a folder that takes no saves.ini
// at start is said once, and the game plays.
TEST(PlayerRunSaves, AFailedSaveSaysWhyAndKeepsTheOlderSave) {
  if (runprogram({"unshare", "-rm", "true"}).status != 0)
    GTEST_SKIP() << "no user and mount namespaces here";
  BuiltGame game("minimal", savingscripts());
  ASSERT_TRUE(game.ok()) << game.result().output;
  const std::string older = "mount -t tmpfs -o size=64k tmpfs \"$S\" && printf older > \"$S/save.002\"";
  const std::string ini = " && printf 'save1\\r\\n' > \"$S/saves.ini\"";
  struct Case {
    const char* what;
    std::string setup;
    const char* says;  // before the path
    const char* reason;
  } cases[] = {
      {"read-only", older + ini + " && mount -o remount,ro \"$S\"",
       "Game not saved to slot 2: cannot create a temporary file for ", "Read-only file system"},
      {"full", older + ini + " && { cat /dev/zero > \"$S/fill\" 2>/dev/null; true; }",
       "Game not saved to slot 2: cannot write ", "No space left on device"},
      {"read-only before saves.ini", older + " && mount -o remount,ro \"$S\"",
       "the game cannot be saved: cannot create a temporary file for ", "Read-only file system"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ScratchFolder folder;
    const fs::path saves = folder / "home/Documents/Quovex Games/Minimal Fixture/saves";
    test::playerfolders(folder.path());
    fs::create_directories(saves);
    setenv("S", saves.c_str(), 1);
    setenv("KEPT", (folder / "kept.txt").c_str(), 1);
    const auto r = runprogram(
        {"unshare", "-rm", "sh", "-c",
         c.setup + " && { \"$@\"; status=$?; cat \"$S/save.002\" > \"$KEPT\"; exit $status; }", "sh",
         playerpath(), "--data", game.data().string(), "--headless", "--ticks", "300", "--log",
         (folder / "log.txt").string()});
    unsetenv("S");
    unsetenv("KEPT");
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string line = std::string(c.says) + saves.string();
    EXPECT_NE(r.output.find("player: warning: " + line), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(c.reason), std::string::npos) << r.output;
    const std::string log = readfile(folder / "log.txt");
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_NE(log.find("Starting first cutscene..."), std::string::npos) << "the game did not play";
    EXPECT_EQ(readfile(folder / "kept.txt"), "older");
  }
}

}  // namespace
}  // namespace qv
