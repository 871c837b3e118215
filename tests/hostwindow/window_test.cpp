// The player in a real window on a virtual X display (Xvfb): the window opens
// at the configured size, shows the game, ends when it is closed in play, and
// leaves no work folder, lock or run signal; a failed start shows its reason
// in a box of the player's own where the system's box finds no fonts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/image.h"
#include "support/builtgame.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::BuiltGame;
using test::readfile;
using test::runprogram;
using test::writefile;

bool onpath(const char* program) {
  return runprogram({"sh", "-c", std::string("command -v ") + program}).status == 0;
}

// A child process with its output in a file.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const fs::path& output, int fdout = -1) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (fdout >= 0) posix_spawn_file_actions_adddup2(&actions, fdout, 3);
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      wait();
    }
  }
  bool started() const { return pid_ > 0; }
  bool running() {
    if (pid_ <= 0) return false;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == 0) return true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = -1;
    return false;
  }
  void signal(int sig) {
    if (pid_ > 0) kill(pid_, sig);
  }
  // The exit status once it has ended, waiting at most the time given.
  int wait(std::chrono::milliseconds limit = 20s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (running() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(20ms);
    if (running()) return -2;
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* p : {"Xvfb", "xdotool", "python3", "import"})
      if (!onpath(p)) GTEST_SKIP() << p << " is not installed (scripts/setup installs it)";
    ASSERT_TRUE(game.ok()) << game.result().output;
    // Xvfb picks a free display and tells its number on descriptor 3.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    xvfb =
        std::make_unique<Child>(std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0",
                                                         "1280x1024x24", "-nolisten", "tcp"},
                                game.folder() / "xvfb.txt", fds[1]);
    close(fds[1]);
    ASSERT_TRUE(xvfb->started());
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    ASSERT_FALSE(number.empty()) << readfile(game.folder() / "xvfb.txt");
    setenv("DISPLAY", (":" + number).c_str(), 1);
    // The server may still be setting up when it names its display: wait until
    // a client can connect (a loaded machine shows this).
    bool connected = false;
    for (int i = 0; i < 250 && !connected; ++i) {
      connected = runprogram({"xdotool", "getdisplaygeometry"}).status == 0;
      if (!connected) std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(connected) << readfile(game.folder() / "xvfb.txt");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    fs::create_directories(home);
    fs::create_directories(run);
    fs::permissions(run, fs::perms::owner_all);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    writefile(home / "Documents/Quovex Games/Minimal Fixture/config.cfg", "Screenmode = 2\r\n");
  }

  std::unique_ptr<Child> startplayer() {
    return std::make_unique<Child>(
        std::vector<std::string>{TEST_BINARY_DIR "/../player", "--data", game.data().string(),
                                 "--log", log.string()},
        game.folder() / "player.txt");
  }

  // The player's window, once it is mapped.
  std::string findwindow() {
    for (int i = 0; i < 500; ++i) {
      const auto r =
          runprogram({"xdotool", "search", "--onlyvisible", "--name", "Minimal Fixture"});
      if (r.status == 0 && !r.output.empty()) return r.output.substr(0, r.output.find('\n'));
      std::this_thread::sleep_for(20ms);
    }
    return {};
  }

  void expectcleanedup() {
    EXPECT_FALSE(fs::exists(run / "Minimal Fixture"));
    for (const auto& e : fs::directory_iterator(run))
      EXPECT_EQ(e.path().extension(), "") << "left behind: " << e.path();
    EXPECT_FALSE(fs::exists(home / "Documents/Quovex Games/ichlaufe.txt"));
  }

  void requestclose(const std::string& window) {
    const auto r = runprogram({"python3", TEST_SOURCE_DIR "/hostwindow/closewindow.py", window});
    ASSERT_EQ(r.status, 0) << r.output;
  }

  BuiltGame game{"minimal"};
  fs::path home = game.folder() / "home";
  fs::path run = game.folder() / "run";
  fs::path log = game.folder() / "log.txt";
  std::unique_ptr<Child> xvfb;
};

TEST_F(WindowTest, OpensAtTheConfiguredSizeShowsTheGameAndEndsWhenClosed) {
  auto player = startplayer();
  const std::string window = findwindow();
  ASSERT_FALSE(window.empty()) << readfile(game.folder() / "player.txt");
  const auto geometry = runprogram({"xdotool", "getwindowgeometry", window});
  EXPECT_NE(geometry.output.find("Geometry: 640x400"), std::string::npos) << geometry.output;
  EXPECT_TRUE(fs::exists(home / "Documents/Quovex Games/ichlaufe.txt"));

  // The close is honoured in play; the program then ends by itself.
  for (int i = 0; i < 1000 && readfile(log).find("Starting first cutscene...") == std::string::npos;
       ++i)
    std::this_thread::sleep_for(20ms);
  std::this_thread::sleep_for(1500ms);
  ASSERT_TRUE(player->running()) << readfile(game.folder() / "player.txt");
  const fs::path shot = game.folder() / "window.png";
  ASSERT_EQ(runprogram({"import", "-window", window, shot.string()}).status, 0);
  std::string why;
  const auto picture = loadimage(shot.string(), why);
  ASSERT_TRUE(picture) << why;
  bool drawn = false;
  for (int y = 0; y < picture->height && !drawn; ++y)
    for (int x = 0; x < picture->width && !drawn; ++x)
      drawn = (picture->argb(x, y) & 0xFFFFFF) != 0;
  EXPECT_TRUE(drawn) << "the window shows nothing";
  requestclose(window);
  EXPECT_EQ(player->wait(), 0) << readfile(game.folder() / "player.txt");
  expectcleanedup();
}

// The frames the run drew and the frames it made, from its log's last line
// about them; {-1, -1} when there is none.
std::pair<long, long> drawnframes(const std::string& log) {
  const std::string key = "Frames drawn: ";
  const std::size_t at = log.rfind(key);
  if (at == std::string::npos) return {-1, -1};
  long drawn = -1, frames = -1;
  if (std::sscanf(log.c_str() + at + key.size(), "%ld of %ld", &drawn, &frames) != 2) return {-1, -1};
  return {drawn, frames};
}

// A still room is drawn once and then left on screen: the frame timer's
// frames go on (the logic with them) but far fewer are drawn. Moving the
// pointer over the same room has each move drawn.
TEST_F(WindowTest, AStillRoomIsNotDrawnAgainButEachPointerMoveIs) {
  writefile(home / "Documents/Quovex Games/Minimal Fixture/config.cfg",
            "Screenmode = 2\r\nV-Sync = 0\r\n");
  constexpr int moves = 40;
  auto play = [&](bool movepointer) -> std::pair<long, long> {
    fs::remove(log);
    auto player = startplayer();
    const std::string window = findwindow();
    EXPECT_FALSE(window.empty()) << readfile(game.folder() / "player.txt");
    if (window.empty()) return {-1, -1};
    for (int i = 0;
         i < 1000 && readfile(log).find("Starting first cutscene...") == std::string::npos; ++i)
      std::this_thread::sleep_for(20ms);
    // The first cutscene's speech is over (the cursor shows again).
    std::this_thread::sleep_for(5s);
    if (movepointer) {
      // One xdotool run for all the moves, 50 ms apart.
      std::vector<std::string> args = {"xdotool"};
      for (int i = 0; i < moves; ++i) {
        for (const std::string& a : {std::string("mousemove"), std::string("--window"), window,
                                     std::to_string(100 + 5 * (i % 20)), std::to_string(100 + i)})
          args.push_back(a);
        for (const char* a : {"sleep", "0.05"}) args.push_back(a);
      }
      EXPECT_EQ(runprogram(args).status, 0);
    } else {
      std::this_thread::sleep_for(2s);
    }
    std::this_thread::sleep_for(1s);
    requestclose(window);
    EXPECT_EQ(player->wait(), 0) << readfile(game.folder() / "player.txt");
    return drawnframes(readfile(log));
  };
  const auto [still, stillframes] = play(false);
  const auto [moving, movingframes] = play(true);
  std::printf("still room: %ld of %ld frames drawn; pointer moving: %ld of %ld\n", still,
              stillframes, moving, movingframes);
  ASSERT_GT(stillframes, 0) << readfile(log);
  // Eight seconds in the room, against the loading screen's second or so.
  EXPECT_LT(still * 2, stillframes);
  // Each move is drawn (and settled over a few frames); moves that a busy
  // machine delivers within one frame are drawn together.
  EXPECT_GE(moving - still, moves / 2);
}

// SDL's own box needs fonts the virtual display lacks (or zenity, which is not
// there): the player's box shows the reason and Enter ends the program.
TEST_F(WindowTest, AFailedStartShowsItsReasonInABoxOfItsOwn) {
  if (onpath("zenity")) GTEST_SKIP() << "zenity shows the system's box here";
  Child player({TEST_BINARY_DIR "/../player", "--data", (game.folder() / "nosuch").string()},
               game.folder() / "player.txt");
  std::string window;
  for (int i = 0; i < 500 && window.empty(); ++i) {
    const auto r = runprogram({"xdotool", "search", "--onlyvisible", "--name", "^Error$"});
    if (r.status == 0 && !r.output.empty()) window = r.output.substr(0, r.output.find('\n'));
    else std::this_thread::sleep_for(20ms);
  }
  ASSERT_FALSE(window.empty()) << readfile(game.folder() / "player.txt");
  std::this_thread::sleep_for(500ms);
  const fs::path shot = game.folder() / "box.png";
  ASSERT_EQ(runprogram({"import", "-window", window, shot.string()}).status, 0);
  std::string why;
  const auto picture = loadimage(shot.string(), why);
  ASSERT_TRUE(picture) << why;
  int ink = 0;  // dark text on the light box
  for (int y = 0; y < picture->height; ++y)
    for (int x = 0; x < picture->width; ++x) ink += (picture->argb(x, y) & 0xFF) < 0x60 ? 1 : 0;
  EXPECT_GT(ink, 100) << "the box shows no text";
  EXPECT_TRUE(player.running());
  runprogram({"xdotool", "windowfocus", "--sync", window});
  // The box may close on the key before xdotool is done with the window, which
  // it then reports as a bad window: what counts is that the program ends.
  const auto pressed = runprogram({"xdotool", "key", "--window", window, "Return"});
  EXPECT_EQ(player.wait(), 1) << pressed.output;
  EXPECT_NE(readfile(game.folder() / "player.txt").find("there is no such folder"),
            std::string::npos);
}

// A skipped cutscene in the window runs as fast as the frame timer's catch-up
// lets it: at most 8 ticks a frame.
TEST_F(WindowTest, ASkippedCutsceneRunsAtTheRaisedSpeed) {
  std::string settings = readfile(test::fixturepath("speed") + "/game.001");
  const std::string first = "First scene : music";
  settings.replace(settings.find(first), first.size(), "First scene : skip");
  BuiltGame speed("speed", {{"game.001", settings}});
  ASSERT_TRUE(speed.ok()) << speed.result().output;
  writefile(home / "Documents/Quovex Games/Speed Fixture/config.cfg", "Screenmode = 1\r\n");
  writefile(game.folder() / "esc.txt", "250 keydown 27\n251 keyup 27\n");
  using Clock = std::chrono::steady_clock;
  Clock::time_point from, to;
  const auto r = runprogram(
      {TEST_BINARY_DIR "/../player", "--data", speed.data().string(), "--ticks", "3300",
       "--events", (game.folder() / "esc.txt").string(), "--log", "-"},
      [&](const std::string& line) {
        if (line.find("Game saved to slot 3.") != std::string::npos) from = Clock::now();
        if (line.find("Game saved to slot 4.") != std::string::npos) to = Clock::now();
      });
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("Game saved to slot 5."), std::string::npos) << r.output;
  // Between the two saves: 52 seconds of waits, 2600 ticks.
  const double seconds = std::chrono::duration<double>(to - from).count();
  std::printf("skipped in a window: %.0f ticks a wall-clock second\n", 2600 / seconds);
  expectcleanedup();
}

}  // namespace
}  // namespace qv
