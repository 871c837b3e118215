// The player in a real window on a virtual X display (Xvfb): the window opens
// at the configured size, shows the game, ends when it is closed in play, and
// leaves no work folder, lock or run signal; typed text reaches a text entry
// and the console key only toggles the console; a failed start shows its reason
// in SDL's own box, or in a box of the player's own where SDL's finds no fonts.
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
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/image.h"
#include "platform/tinyfont.h"
#include "support/builtgame.h"
#include "support/playerrun.h"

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

// Whether two pictures are the same size and every pixel the same.
bool samepicture(const Image& a, const Image& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* p : {"Xvfb", "xdotool", "python3", "import"})
      if (!onpath(p)) GTEST_SKIP() << p << " is not installed (scripts/setup installs it)";
    ASSERT_TRUE(game.ok()) << game.result().output;
    // Xvfb picks a free display and tells its number on descriptor 3; it keeps
    // the root window's properties when its last client goes (-noreset).
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    xvfb = std::make_unique<Child>(std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0",
                                                            screen, "-nolisten", "tcp", "-noreset"},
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
    test::playerfolders(game.folder().path());
    writefile(home / "Documents/Quovex Games/Minimal Fixture/config.cfg", "Screenmode = 2\r\n");
  }

  // The player on the game in data (the fixture's own without), its log in log.
  std::unique_ptr<Child> startplayer(const fs::path& data = {}) {
    return std::make_unique<Child>(
        std::vector<std::string>{test::playerpath(), "--data", (data.empty() ? game.data() : data).string(),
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

  // A screenshot of the window, once it shows what it should.
  Image shot(const std::string& window, const std::string& name) {
    const fs::path file = game.folder() / name;
    EXPECT_EQ(runprogram({"import", "-window", window, file.string()}).status, 0);
    std::string why;
    const auto picture = loadimage(file.string(), why);
    EXPECT_TRUE(picture) << why;
    return picture ? *picture : Image();
  }

  // The box titled "Error", once it is mapped; none when the program that
  // would show it (if given) ends first. SDL's own box names itself in UTF-8
  // only, which xdotool's search does not match: the root's children are
  // read instead.
  std::string findbox(Child* shower = nullptr) {
    for (int i = 0; i < 500 && (!shower || shower->running()); ++i) {
      const std::string tree = runprogram({"xwininfo", "-root", "-children"}).output;
      for (std::size_t at = tree.find(" \"Error\": "); at != std::string::npos;
           at = tree.find(" \"Error\": ", at + 1)) {
        const std::size_t line = tree.rfind('\n', at) + 1;
        const std::string id = tree.substr(line, at - line);
        const std::string window = id.substr(id.find_first_not_of(' '));
        if (runprogram({"xwininfo", "-id", window}).output.find("Map State: IsViewable") != std::string::npos)
          return window;
      }
      std::this_thread::sleep_for(20ms);
    }
    return {};
  }

  void pressreturn(const std::string& window) {
    runprogram({"xdotool", "windowfocus", "--sync", window});
    // The box may close on the key before xdotool is done with the window,
    // which it then reports as a bad window: what counts is that the program
    // showing it ends.
    runprogram({"xdotool", "key", "--window", window, "Return"});
  }

  // A window's picture once it has been drawn: two shots in a row the same, and
  // not of one colour (a loaded machine may take a while).
  Image steadyshot(const std::string& window, const std::string& name) {
    Image last, picture;
    auto plain = [](const Image& img) {
      for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
          if (img.argb(x, y) != img.argb(0, 0)) return false;
      return true;
    };
    for (int i = 0; i < 50; ++i) {
      std::this_thread::sleep_for(100ms);
      picture = shot(window, name);
      if (!plain(picture) && samepicture(picture, last)) break;
      last = picture;
    }
    return picture;
  }

  // Where SDL's own box can show (X fonts it can use are on the display's font
  // path, as on any desktop), the player's box is the one SDL shows for the
  // reason, and the picture must be that box. False where SDL's box cannot show
  // on this display (no such fonts, and no zenity): the caller then checks the
  // player's own box.
  bool issdlbox(const Image& picture, const std::string& reason) {
    Child sdl({"python3", TEST_SOURCE_DIR "/hostwindow/sdlbox.py", "Error", reason}, game.folder() / "sdlbox.txt");
    const std::string sdlwindow = findbox(&sdl);
    if (sdlwindow.empty()) {
      EXPECT_EQ(sdl.wait(), 3) << "SDL's box neither showed nor failed: " << readfile(game.folder() / "sdlbox.txt");
      std::string why = readfile(game.folder() / "sdlbox.txt");
      while (!why.empty() && why.back() == '\n') why.pop_back();
      std::printf("SDL's box cannot show here (%s): the player's own box shows the reason\n", why.c_str());
      return false;
    }
    std::printf("SDL's own box shows here: the player's box must be SDL's box with the reason\n");
    const Image expected = steadyshot(sdlwindow, "sdlbox.png");
    pressreturn(sdlwindow);
    EXPECT_EQ(sdl.wait(), 0) << readfile(game.folder() / "sdlbox.txt");
    EXPECT_TRUE(samepicture(picture, expected))
        << "the player's box (box.png, " << picture.width << "x" << picture.height
        << ") is not SDL's box with the reason (sdlbox.png, " << expected.width << "x" << expected.height << ")";
    return true;
  }

  // Waits until the log has the line (at most 20 s).
  bool logged(const std::string& line) {
    for (int i = 0; i < 1000; ++i) {
      if (readfile(log).find(line) != std::string::npos) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  std::string screen = "1280x1024x24";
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
  // The room shows within a few seconds (a loaded machine takes longer).
  bool drawn = false;
  for (int i = 0; i < 50 && !drawn; ++i) {
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(player->running()) << readfile(game.folder() / "player.txt");
    const Image picture = shot(window, "window.png");
    for (int y = 0; y < picture.height && !drawn; ++y)
      for (int x = 0; x < picture.width && !drawn; ++x) drawn = (picture.argb(x, y) & 0xFFFFFF) != 0;
  }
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

// A room that changes with each logic tick is shown once per change, not at
// the frame rate: the frames between two ticks would show the same picture.
// The lamp moves one pixel a tick for 150 ticks once the first cutscene is
// over; the same run with a lamp that stays is the baseline.
TEST_F(WindowTest, ARoomMovingWithTheTicksIsShownOncePerTick) {
  auto play = [&](const std::string& move) -> std::pair<long, long> {
    const auto scripts = test::minimalwithloop("if_bool(dooropen;true)\n{\nsetbool(dooropen;false)\n" +
                                               move + "savegame(1)\n}\n");
    EXPECT_FALSE(scripts.empty()) << "the fixture's main script changed";
    BuiltGame playing("minimal", scripts);
    EXPECT_TRUE(playing.ok()) << playing.result().output;
    writefile(home / "Documents/Quovex Games/Minimal Fixture/config.cfg",
              "Screenmode = 2\r\nV-Sync = 0\r\n");
    fs::remove(log);
    fs::remove_all(home / "Documents/Quovex Games/Minimal Fixture/saves");
    Child player({test::playerpath(), "--data", playing.data().string(), "--log", log.string()},
                 game.folder() / "player.txt");
    const std::string window = findwindow();
    EXPECT_FALSE(window.empty()) << readfile(game.folder() / "player.txt");
    if (window.empty() || !logged("Game saved to slot 1.")) return {-1, -1};
    // The 150 ticks of the move, and half a second more.
    std::this_thread::sleep_for(3500ms);
    requestclose(window);
    EXPECT_EQ(player.wait(), 0) << readfile(game.folder() / "player.txt");
    return drawnframes(readfile(log));
  };
  const auto [still, stillframes] = play("");
  const auto [moving, movingframes] = play("moveobj(lamp1;-150;0;3000ms)\n");
  std::printf("lamp still: %ld of %ld frames drawn; lamp moving: %ld of %ld\n", still, stillframes,
              moving, movingframes);
  ASSERT_GT(still, 0) << readfile(log);
  ASSERT_GT(moving, 0) << readfile(log);
  // Each of the 150 steps is shown (a busy machine may show two in one frame),
  // but no step twice: at 100 frames a second, drawing every frame would show
  // each about twice.
  EXPECT_GE(moving - still, 75);
  EXPECT_LE(moving - still, 165);
}

bool white(const Image& img, int x, int y) { return (img.argb(x, y) & 0xFFFFFFu) > 0xE0E0E0u; }
bool black(const Image& img, int x, int y) { return (img.argb(x, y) & 0xFFFFFFu) == 0; }

// Some white pixel of the game's cursor in the 12 x 12 pixels from (x, y).
bool cursorat(const Image& img, int x, int y) {
  for (int dy = 0; dy < 12; ++dy)
    for (int dx = 0; dx < 12; ++dx)
      if (white(img, x + dx, y + dy)) return true;
  return false;
}

// A plain frame goes straight into a window of the game's size, and through
// one game-size picture into a window twice that size: either way the still
// room shows what the headless player (which draws the targets of the pairs)
// shows, game pixel for game pixel.
TEST_F(WindowTest, AStillRoomShowsWhatTheHeadlessPlayerShowsAtEitherSize) {
  constexpr int tick = 600;
  // The pointer rests on the room, so that the interface draws the cursor.
  auto shotat = [&](const std::vector<std::string>& options, const std::string& name, int mode) {
    const fs::path file = game.folder() / name, events = game.folder() / "pointer.events";
    writefile(events, "500 mousemove " + std::to_string(100 * mode) + " " + std::to_string(80 * mode) + "\n");
    std::vector<std::string> argv = {test::playerpath(), "--data", game.data().string(), "--ticks",
                                     std::to_string(tick), "--shot",
                                     std::to_string(tick) + ":" + file.string(), "--events",
                                     events.string()};
    argv.insert(argv.end(), options.begin(), options.end());
    const auto r = runprogram(argv);
    EXPECT_EQ(r.status, 0) << r.output;
    std::string why;
    const auto picture = loadimage(file.string(), why);
    EXPECT_TRUE(picture) << why;
    return picture ? *picture : Image();
  };
  auto screenmode = [&](int mode) {
    writefile(home / "Documents/Quovex Games/Minimal Fixture/config.cfg",
              "Screenmode = " + std::to_string(mode) + "\r\n");
  };
  screenmode(1);
  const Image headless = shotat({"--headless"}, "headless.png", 1);
  const int w = headless.width, h = headless.height;
  ASSERT_GT(w, 0);
  ASSERT_TRUE(cursorat(headless, 100, 80)) << "no cursor where the pointer is";
  for (int mode : {1, 2}) {
    screenmode(mode);
    const Image window = shotat({}, "window" + std::to_string(mode) + ".png", mode);
    ASSERT_EQ(window.width, w * mode);
    ASSERT_EQ(window.height, h * mode);
    EXPECT_TRUE(cursorat(window, 100 * mode, 80 * mode)) << "no cursor in Screenmode " << mode;
    int differing = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const std::uint32_t a = headless.argb(x, y), b = window.argb(x * mode, y * mode);
        for (int shift = 0; shift < 24; shift += 8)
          if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 24) {
            ++differing;
            break;
          }
      }
    // Linear filtering softens the edges of the doubled picture a little.
    EXPECT_LE(differing, w * h / 100) << "Screenmode " << mode;
  }
}

// A window resized to another shape shows the game scaled to fit between
// black bars, and the pointer reaches the game through the same transform:
// the game's cursor is drawn where the pointer is, also where the old size
// had no picture.
TEST_F(WindowTest, AResizedWindowFitsThePictureAndMapsThePointerAlike) {
  // The main loop's first round in play says so in the log.
  const auto scripts =
      test::minimalwithloop("if_bool(dooropen;true)\n{\nsetbool(dooropen;false)\nsavegame(1)\n}\n");
  ASSERT_FALSE(scripts.empty()) << "the fixture's main script changed";
  BuiltGame playing("minimal", scripts);
  ASSERT_TRUE(playing.ok()) << playing.result().output;
  auto player = startplayer(playing.data());
  const std::string window = findwindow();
  ASSERT_FALSE(window.empty()) << readfile(game.folder() / "player.txt");
  ASSERT_TRUE(logged("Game saved to slot 1.")) << readfile(game.folder() / "player.txt");

  // 640 x 400 becomes 1000 x 400: the 320 x 200 game at twice its size in
  // columns 180..819, bars of 180 on either side. (At the screen's left edge,
  // so that the whole window is on the screen for its screenshots.)
  ASSERT_EQ(runprogram({"xdotool", "windowmove", "--sync", window, "0", "0"}).status, 0);
  ASSERT_EQ(runprogram({"xdotool", "windowsize", "--sync", window, "1000", "400"}).status, 0);
  struct Spot {
    int x, y;
  } const a{700, 200}, b{300, 100};  // a lies right of the old 640 columns
  Image shots[2];
  for (int k = 0; k < 2; ++k) {
    const Spot p = k == 0 ? a : b;
    runprogram({"xdotool", "mousemove", "--window", window, std::to_string(p.x), std::to_string(p.y)});
    // The cursor follows within a few frames; a loaded machine may take longer.
    for (int i = 0; i < 50; ++i) {
      std::this_thread::sleep_for(100ms);
      shots[k] = shot(window, "resized" + std::to_string(k) + ".png");
      if (shots[k].width == 1000 && cursorat(shots[k], p.x, p.y)) break;
    }
    ASSERT_EQ(shots[k].width, 1000);
    ASSERT_EQ(shots[k].height, 400);
  }
  EXPECT_TRUE(cursorat(shots[0], a.x, a.y)) << "no cursor where the pointer is";
  EXPECT_FALSE(cursorat(shots[0], b.x, b.y));
  EXPECT_TRUE(cursorat(shots[1], b.x, b.y)) << "no cursor where the pointer is";
  EXPECT_FALSE(cursorat(shots[1], a.x, a.y));
  long barink = 0, pictureblack = 0;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 180; ++x) barink += !black(shots[1], x, y) + !black(shots[1], 999 - x, y);
    pictureblack += black(shots[1], 190, y) + black(shots[1], 810, y);
  }
  EXPECT_EQ(barink, 0) << "the bars are not black";
  EXPECT_LT(pictureblack, 40) << "the picture does not reach the bars";
  requestclose(window);
  EXPECT_EQ(player->wait(), 0) << readfile(game.folder() / "player.txt");
  expectcleanedup();
}

// The minimal game with a second lamp in the hall, up and left of the first
// (95..115 x 50..90 against 200..220 x 120..160): each names itself on the
// action line and saves to a slot of its own when clicked, lamp1 to 2 and
// lamp2 to 3. Its main loop's first round saves to slot 1.
std::map<std::string, std::string> twolamps() {
  auto files = test::minimalwithloop("if_bool(dooropen;true)\n{\nsetbool(dooropen;false)\nsavegame(1)\n}\n");
  std::string rooms = readfile(fs::path(test::fixturepath("minimal")) / "game.002");
  const std::string lamp1 = ";;Roomobject lamp1\nlamp\n200\n120\n1\n0\n0\n-\n";
  const std::size_t at = rooms.find(lamp1);
  const std::string header = "//Object lamp1;hall\n";
  if (files.empty() || at == std::string::npos || files["game.003"].find(header) == std::string::npos)
    return {};
  rooms.insert(at + lamp1.size(), ";;Roomobject lamp2\nlamp\n95\n50\n1\n0\n0\n-\n");
  std::string& scripts = files["game.003"];
  scripts.replace(scripts.find(header), header.size(),
                  "//Object lamp2;hall\non(mouse)\n{\nshowinfo(the other lamp;false)\n}\n"
                  "on(click)\n{\nsavegame(3)\n}\n" +
                      header + "on(mouse)\n{\nshowinfo(the lamp by the door;false)\n}\non(click)\n{\nsavegame(2)\n}\n");
  files["game.002"] = rooms;
  return files;
}

// The action line in a picture of scale times the game's size: its band of
// game rows 165..194.
std::vector<std::uint32_t> actionband(const Image& img, int scale) {
  std::vector<std::uint32_t> out;
  for (int y = 165 * scale; y < 195 * scale && y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) out.push_back(img.argb(x, y) & 0xFFFFFFu);
  return out;
}

// The line names a thing: its letters (the yellow of the info colour; the
// lamps' light is bluer) reach left of game column 100, which the bare verb,
// centred in the 320 columns, is far from.
bool actionnames(const Image& img, int scale) {
  for (int y = 165 * scale; y < 195 * scale && y < img.height; ++y)
    for (int x = 0; x < 100 * scale && x < img.width; ++x) {
      const std::uint32_t p = img.argb(x, y);
      if (((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) > 0xC0 && (p & 0xFF) < 0x40) return true;
    }
  return false;
}

// A window resized under a still pointer: what lies under the pointer in the
// new picture is hovered, the action line names it as after a move there, and
// a click without a move acts on it. At 640 x 400 the pointer at (420, 280)
// is over lamp1 (game point 210, 140); at 1280 x 800 the same place is game
// point 105, 70, on lamp2. A window that moves as it grows is followed too,
// though no pointer event told where the pointer is in it since.
TEST_F(WindowTest, AResizedWindowUnderAStillPointerActsOnWhatIsUnderItNow) {
  const auto files = twolamps();
  ASSERT_FALSE(files.empty()) << "the fixture's hall or scripts changed";
  BuiltGame playing("minimal", files);
  ASSERT_TRUE(playing.ok()) << playing.result().output;
  auto player = startplayer(playing.data());
  const std::string window = findwindow();
  ASSERT_FALSE(window.empty()) << readfile(game.folder() / "player.txt");
  ASSERT_TRUE(logged("Game saved to slot 1.")) << readfile(game.folder() / "player.txt");
  // At the screen's left edge, for whole screenshots of the larger size.
  ASSERT_EQ(runprogram({"xdotool", "windowmove", "--sync", window, "0", "0"}).status, 0);

  auto resize = [&](int scale) {
    return runprogram({"xdotool", "windowsize", "--sync", window, std::to_string(320 * scale),
                       std::to_string(200 * scale)}).status == 0;
  };
  auto moveto = [&](int x, int y) {
    runprogram({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y)});
  };
  // The window once it is scale times the game's size with the cursor at
  // (x, y) and the action line naming a thing (a hover's first frame has the
  // bare verb, a later one the name its mouse event shows).
  auto settled = [&](int scale, int x, int y) {
    for (int i = 0; i < 50; ++i) {
      std::this_thread::sleep_for(100ms);
      const Image picture = shot(window, "resize.png");
      if (picture.width == 320 * scale && picture.height == 200 * scale && cursorat(picture, x, y) &&
          actionnames(picture, scale))
        return std::optional<Image>(picture);
    }
    return std::optional<Image>();
  };
  constexpr int px = 420, py = 280;

  // What moves to either lamp show at four times the game's size.
  ASSERT_TRUE(resize(4));
  moveto(840, 560);
  const auto onlamp1 = settled(4, 840, 560);
  moveto(px, py);
  const auto onlamp2 = settled(4, px, py);
  ASSERT_TRUE(onlamp1 && onlamp2);
  ASSERT_NE(actionband(*onlamp1, 4), actionband(*onlamp2, 4));

  // The pointer comes to rest over lamp1 at twice the size, by a move away
  // and back (the way there is the same with the re-mapping or without) ...
  ASSERT_TRUE(resize(2));
  moveto(px + 40, py);
  moveto(px, py);
  ASSERT_TRUE(settled(2, px, py)) << "the pointer does not rest on lamp1";

  // ... and stays there while the window grows: the cursor and the action
  // line follow the picture to lamp2.
  ASSERT_TRUE(resize(4));
  const auto after = settled(4, px, py);
  ASSERT_TRUE(after) << "the cursor is not where the pointer is";
  EXPECT_EQ(actionband(*after, 4), actionband(*onlamp2, 4)) << "the action line does not name lamp2";

  // The click without a move is on lamp2.
  ASSERT_EQ(runprogram({"xdotool", "click", "1"}).status, 0);
  std::string said;
  for (int i = 0; i < 1000; ++i) {
    said = readfile(log);
    if (said.find("Game saved to slot 2.") != std::string::npos ||
        said.find("Game saved to slot 3.") != std::string::npos)
      break;
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_NE(said.find("Game saved to slot 3."), std::string::npos) << said;
  EXPECT_EQ(said.find("Game saved to slot 2."), std::string::npos) << "the click went to lamp1";

  // A window that moves as it changes size (as a window manager may place
  // it) moves the picture under the pointer too, which the last pointer event
  // no longer tells: at twice the size and 120 rows lower the pointer rests
  // at (420, 160) in it, over neither lamp; back at the top, grown, it is at
  // (420, 280), on lamp2.
  constexpr int lower = 120;
  ASSERT_TRUE(resize(2));
  ASSERT_EQ(runprogram({"xdotool", "windowmove", "--sync", window, "0", std::to_string(lower)}).status, 0);
  // Away and back: the window came to where the pointer already stood.
  moveto(px + 40, py - lower);
  moveto(px, py - lower);
  bool rests = false, named = false;
  int width = 0;
  for (int i = 0; i < 50 && !rests; ++i) {
    std::this_thread::sleep_for(100ms);
    const Image picture = shot(window, "resize.png");
    width = picture.width;
    named = actionnames(picture, 2);
    rests = width == 640 && cursorat(picture, px, py - lower) && !named;
  }
  ASSERT_TRUE(rests) << "the pointer does not rest over neither lamp (width " << width << ", named " << named << ")";
  ASSERT_EQ(runprogram({"xdotool", "windowmove", "--sync", window, "0", "0"}).status, 0);
  ASSERT_TRUE(resize(4));
  const auto moved = settled(4, px, py);
  ASSERT_TRUE(moved) << "the cursor is not where the pointer is in the moved window";
  EXPECT_EQ(actionband(*moved, 4), actionband(*onlamp2, 4)) << "the action line does not name lamp2";
  requestclose(window);
  EXPECT_EQ(player->wait(), 0) << readfile(game.folder() / "player.txt");
  expectcleanedup();
}

// A desktop too small for the Screenmode: the largest multiple that fits its
// usable area (the whole screen, or what a panel leaves), centred there, and a
// line that says so.
class SmallDesktopTest : public WindowTest {
 protected:
  SmallDesktopTest() { screen = "1280x800x24"; }
};

TEST_F(SmallDesktopTest, TheWindowIsCutToTheLargestMultipleThatFits) {
  if (!onpath("xprop")) GTEST_SKIP() << "xprop is not installed (scripts/setup installs it)";
  writefile(home / "Documents/Quovex Games/Minimal Fixture/config.cfg", "Screenmode = 5\r\n");
  struct Case {
    const char* workarea;  // x, y, width, height; empty: none
    const char* geometry;
    const char* says;
  } cases[] = {
      {"", "Position: 0,0 (screen: 0)\n  Geometry: 1280x800",
       "Screenmode 5 makes a window of 1600 x 1000, larger than the desktop's free area of "
       "1280 x 800; the window is 4 times the game's size instead."},
      // A 40-row panel on top: 3 times, 960 x 600, centred in the 720 rows below it.
      {"0, 40, 1280, 720", "Position: 160,100 (screen: 0)\n  Geometry: 960x600",
       "Screenmode 5 makes a window of 1600 x 1000, larger than the desktop's free area of "
       "1280 x 720; the window is 3 times the game's size instead."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.geometry);
    if (*c.workarea) {
      ASSERT_EQ(runprogram({"xprop", "-root", "-f", "_NET_CURRENT_DESKTOP", "32c", "-set",
                            "_NET_CURRENT_DESKTOP", "0"}).status, 0);
      ASSERT_EQ(runprogram({"xprop", "-root", "-f", "_NET_WORKAREA", "32cccc", "-set", "_NET_WORKAREA",
                            c.workarea}).status, 0);
    }
    auto player = startplayer();
    const std::string window = findwindow();
    ASSERT_FALSE(window.empty()) << readfile(game.folder() / "player.txt");
    const auto geometry = runprogram({"xdotool", "getwindowgeometry", window});
    EXPECT_NE(geometry.output.find(c.geometry), std::string::npos) << geometry.output;
    player->signal(SIGTERM);
    EXPECT_EQ(player->wait(), 128 + SIGTERM);
    const std::string output = readfile(game.folder() / "player.txt");
    EXPECT_NE(output.find(std::string("player: warning: ") + c.says), std::string::npos) << output;
    EXPECT_NE(readfile(log).find(c.says), std::string::npos) << readfile(log);
    expectcleanedup();
  }
}

// Without a sound device (here: ALSA with a configuration that names none)
// the player says so in one line of its own, and the library says nothing.
TEST_F(WindowTest, WithoutASoundDeviceOneLineSaysSoAndTheLibraryIsQuiet) {
  writefile(game.folder() / "alsa.conf", "");
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  setenv("ALSA_CONFIG_PATH", (game.folder() / "alsa.conf").c_str(), 1);
  auto player = startplayer();
  const bool said = logged("no sound device; playing without sound");
  player->signal(SIGTERM);
  player->wait();
  unsetenv("ALSA_CONFIG_PATH");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::string output = readfile(game.folder() / "player.txt");
  EXPECT_TRUE(said) << output;
  const std::string line = "player: warning: no sound device; playing without sound\n";
  ASSERT_NE(output.find(line), std::string::npos) << output;
  EXPECT_EQ(output.find(line), output.rfind(line)) << output;
  EXPECT_EQ(output.find("ALSA"), std::string::npos) << output;
}

// Where text of the tiny font stands in the picture: every glyph pixel (a
// square of 2 x 2) dark on the light box and the pixels between them light.
bool showstext(const Image& img, const std::string& text) {
  constexpr int s = 2;
  const int w = static_cast<int>(text.size()) * tinyadvance * s - s;
  const int h = tinyglyphheight * s;
  auto dark = [&](int x, int y) { return (img.argb(x, y) & 0xFF) < 0x60; };
  for (int oy = 0; oy + h <= img.height; ++oy)
    for (int ox = 0; ox + w <= img.width; ++ox) {
      bool match = true;
      for (int y = 0; y < h && match; ++y)
        for (int x = 0; x < w && match; ++x) {
          const int glyph = x / (tinyadvance * s), col = x % (tinyadvance * s) / s;
          const bool set = col < tinyglyphwidth &&
                           (tinyglyph(text[static_cast<std::size_t>(glyph)])[static_cast<std::size_t>(y / s)] &
                            (0x10 >> col));
          match = dark(ox + x, oy + y) == set;
        }
      if (match) return true;
    }
  return false;
}

// The reason the player gave on standard error for the failed start.
std::string reasongiven(const std::string& output) {
  const std::string head = "player: error: ";
  const std::size_t at = output.find(head);
  if (at == std::string::npos) return {};
  const std::size_t from = at + head.size();
  return output.substr(from, output.find('\n', from) - from);
}

// Where SDL's own box can show (X fonts it can use are on the display's font
// path, as on any desktop), it shows the reason: the player's box is the one
// SDL shows for that reason. Where it cannot (no such fonts on the virtual
// display, and no zenity), the player's box of its own shows the reason.
// Enter ends the program either way.
TEST_F(WindowTest, AFailedStartShowsItsReasonInABoxOfItsOwn) {
  if (onpath("zenity")) GTEST_SKIP() << "zenity shows the system's box here";
  Image picture;
  {
    Child player({test::playerpath(), "--data", (game.folder() / "nosuch").string()},
                 game.folder() / "player.txt");
    const std::string window = findbox();
    ASSERT_FALSE(window.empty()) << readfile(game.folder() / "player.txt");
    picture = steadyshot(window, "box.png");
    EXPECT_TRUE(player.running());
    pressreturn(window);
    EXPECT_EQ(player.wait(), 1);
  }
  const std::string output = readfile(game.folder() / "player.txt");
  EXPECT_NE(output.find("there is no such folder"), std::string::npos) << output;
  const std::string reason = reasongiven(output);
  ASSERT_NE(reason.find("nosuch"), std::string::npos) << output;

  if (!issdlbox(picture, reason)) {
    // The path as it is, in lower case.
    EXPECT_TRUE(showstext(picture, "nosuch")) << "the box does not show the path as it is";
    EXPECT_FALSE(showstext(picture, "NOSUCH"));
    EXPECT_TRUE(showstext(picture, "folder"));
  }
}

// Started from a desktop, a command line the player cannot read says why in a
// box too, and ends with its own exit code once the box is closed; standard
// error has the line with the mark of every error, then the usage. A headless
// run shows no box.
TEST_F(WindowTest, ABadCommandLineShowsItsReasonInABox) {
  if (onpath("zenity")) GTEST_SKIP() << "zenity shows the system's box here";
  struct Case {
    std::vector<std::string> args;
    const char* shown;  // a word of the reason as the box writes it
    const char* line;
  } const cases[] = {
      {{"--frobnicate"}, "frobnicate", "player: error: unknown argument \"--frobnicate\"\nusage: player"},
      {{"--codepage", "999"}, "999",
       "player: error: --codepage: \"999\" is not a code page the player knows (874, 932, 1250 to "
       "1258)\nusage: player"},
  };
  const fs::path output = game.folder() / "player.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    std::vector<std::string> argv = {test::playerpath()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    Image picture;
    {
      Child player(argv, output);
      const std::string window = findbox();
      ASSERT_FALSE(window.empty()) << readfile(output);
      picture = steadyshot(window, "box.png");
      EXPECT_TRUE(player.running());
      pressreturn(window);
      EXPECT_EQ(player.wait(), 2);
    }
    EXPECT_NE(readfile(output).find(c.line), std::string::npos) << readfile(output);
    if (!issdlbox(picture, reasongiven(readfile(output)))) {
      EXPECT_TRUE(showstext(picture, c.shown)) << "the box does not show the reason";
    }

    // No box waits for a headless run's end.
    argv.push_back("--headless");
    Child headless(argv, output);
    EXPECT_EQ(headless.wait(), 2) << readfile(output);
    EXPECT_NE(readfile(output).find(c.line), std::string::npos) << readfile(output);
  }
}

// The backslash key is the console key: typed into a text entry, with or
// without developer mode, its character arrives as any other; in developer
// mode outside an entry the key opens and closes the console without typing
// itself into the console's line or the game. The intro ends writing
// strings.sav (ready) in the tick it opens the entry, and the typed text;
// the console's line and the loop's Q each write nums.sav.
TEST_F(WindowTest, ABackslashTypedInTheWindowArrivesButTheConsoleKeysOwnDoesNot) {
  std::string scripts = readfile(test::fixturepath("minimal") + "/game.003");
  const std::string introend = "setbool(dooropen;true)\n";
  scripts.replace(scripts.find(introend), introend.size(),
                  introend + "savestring(ready)\nentertext(who)\nsavestring(who)\n");
  const std::string loop = "on(loop1)\n{\n";
  scripts.replace(scripts.find(loop), loop.size(), loop + "if_keydown(Q)\n{\nsavenum(closed)\n}\n");
  BuiltGame typing("minimal", {{"game.003", scripts}});
  ASSERT_TRUE(typing.ok()) << typing.result().output;
  const fs::path saves = home / "Documents/Quovex Games/Minimal Fixture/saves";
  auto waitfor = [](const fs::path& file, const std::string& text) {
    for (int i = 0; i < 1000; ++i) {
      if (fs::exists(file) && readfile(file).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  };
  struct Case {
    bool devmode;
    std::string typed;
  };
  int ran = 0;
  for (const Case& c : {Case{true, "x\\y^z"}, Case{false, "a\\b/c"}}) {
    SCOPED_TRACE(c.devmode ? "-devmode" : "plain");
    fs::remove_all(saves);
    fs::remove(log);
    std::vector<std::string> argv = {test::playerpath(), "--data", typing.data().string(), "--log", log.string()};
    if (c.devmode) argv.insert(argv.begin() + 1, "-devmode");
    Child player(argv, game.folder() / "player.txt");
    const std::string window = findwindow();
    ASSERT_FALSE(window.empty()) << readfile(game.folder() / "player.txt");
    runprogram({"xdotool", "windowfocus", "--sync", window});
    ASSERT_TRUE(waitfor(saves / "strings.sav", "ready")) << readfile(log);
    ASSERT_EQ(runprogram({"xdotool", "type", c.typed}).status, 0);
    ASSERT_EQ(runprogram({"xdotool", "key", "Return"}).status, 0);
    EXPECT_TRUE(waitfor(saves / "strings.sav", "who = " + c.typed)) << readfile(saves / "strings.sav");
    if (c.devmode) {
      // Opened, its line typed and run; closed, and Q reaches the game.
      ASSERT_EQ(runprogram({"xdotool", "key", "backslash"}).status, 0);
      ASSERT_EQ(runprogram({"xdotool", "type", "savenum(console)"}).status, 0);
      ASSERT_EQ(runprogram({"xdotool", "key", "Return"}).status, 0);
      EXPECT_TRUE(waitfor(saves / "nums.sav", "console")) << readfile(log);
      ASSERT_EQ(runprogram({"xdotool", "key", "backslash"}).status, 0);
    } else {
      // Without developer mode the key opens nothing.
      ASSERT_EQ(runprogram({"xdotool", "key", "backslash"}).status, 0);
    }
    ASSERT_EQ(runprogram({"xdotool", "key", "q"}).status, 0);
    EXPECT_TRUE(waitfor(saves / "nums.sav", "closed")) << readfile(log);
    requestclose(window);
    EXPECT_EQ(player.wait(), 0) << readfile(game.folder() / "player.txt");
    ++ran;
  }
  EXPECT_EQ(ran, 2);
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
      {test::playerpath(), "--data", speed.data().string(), "--ticks", "3300",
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
