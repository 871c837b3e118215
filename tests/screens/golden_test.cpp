// Screenshots of the fixture games compared with the golden images under
// tests/golden/: the loading screen, and the first room with the hero's speech
// in the game's font 1; each screen effect, each room transition part-way and
// a floor reflection and wall mirror of the hero; the built-in menu after a
// save that could not be written, and the program's own message box.
// UPDATE_GOLDEN=1 writes
// the shots as the new golden images.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/imagefile.h"
#include "platform/plainbox.h"
#include "platform/windowevents.h"
#include "shotrun.h"
#include "support/builtgame.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// A channel may be this far off, and this share of the pixels further, before a
// shot counts as different: the GL rasteriser may round a blend differently.
constexpr int channeltolerance = 16;
constexpr double pixelshare = 0.005;

fs::path goldenpath(const std::string& name) { return fs::path(TEST_SOURCE_DIR) / "golden" / name; }

bool updating() {
  const char* v = std::getenv("UPDATE_GOLDEN");
  return v != nullptr && std::string(v) == "1";
}

void expectgolden(const Image& shot, const std::string& name) {
  std::string why;
  if (updating()) {
    ASSERT_TRUE(saveimagepng(shot, goldenpath(name).string(), why)) << why;
    return;
  }
  const std::optional<Image> golden = loadimage(goldenpath(name).string(), why);
  ASSERT_TRUE(golden) << why << " (UPDATE_GOLDEN=1 writes it)";
  const std::string actual = TEST_BINARY_DIR "/" + name;
  ASSERT_EQ(shot.width, golden->width) << name;
  ASSERT_EQ(shot.height, golden->height) << name;
  std::size_t off = 0;
  for (std::size_t i = 0; i + 3 < shot.pixels.size(); i += 4) {
    for (std::size_t c = 0; c < 4; ++c) {
      if (std::abs(shot.pixels[i + c] - golden->pixels[i + c]) > channeltolerance) {
        ++off;
        break;
      }
    }
  }
  const double share = static_cast<double>(off) / (shot.width * shot.height);
  if (share > pixelshare) saveimagepng(shot, actual, why);
  EXPECT_LE(share, pixelshare) << name << ": " << off << " pixels differ; the shot is " << actual;
}

TEST(Golden, FixtureGameScreens) {
  test::BuiltGame game("minimal");
  ASSERT_TRUE(game.ok()) << game.result().output;
  test::ShotRun run(game.data());
  constexpr int loading = 2, room = 60;
  const auto r = run.play(room, {loading, room});
  ASSERT_EQ(r.status, 0) << r.output;
  for (const auto& [tick, name] : {std::pair{loading, "loading.png"},
                                  std::pair{room, "room.png"}}) {
    const std::optional<Image> shot = run.shot(tick);
    ASSERT_TRUE(shot);
    expectgolden(*shot, name);
  }
}

// The effects fixture's intro starts one effect every 20 ticks from tick 45
// (and stops it again), then changes rooms with transition styles 1 to 7 from
// tick 549, one every 125 ticks. Each shot is taken inside its effect's span;
// the cross-fades are taken while the old room's frame dissolves.
TEST(Golden, EffectsAndTransitions) {
  static const char* const effects[] = {
      "fog",        "noise",     "colornoise", "scanlines", "monitor",    "super8",   "flip",
      "mirror",     "pixelate",  "blur",       "negative",  "bloom",      "emboss",   "whoosh",
      "hell",       "bright",    "warpspeed",  "heat",      "motionblur", "drugged",  "zoom",
      "underwater", "classicdark", "whiteflash", "lightning"};
  std::vector<std::pair<int, std::string>> shots = {{40, "fx-reflection-mirror.png"}};
  for (int k = 0; k < static_cast<int>(std::size(effects)); ++k)
    shots.emplace_back(55 + 20 * k, std::string("effect-") + effects[k] + ".png");
  const int transitionticks[] = {559, 684, 809, 934, 1059, 1202, 1352};
  for (int style = 1; style <= 7; ++style)
    shots.emplace_back(transitionticks[style - 1], "transition-" + std::to_string(style) + ".png");

  test::BuiltGame game("effects");
  ASSERT_TRUE(game.ok()) << game.result().output;
  test::ShotRun run(game.data());
  std::vector<int> ticks;
  for (const auto& shot : shots) ticks.push_back(shot.first);
  const auto r = run.play(ticks.back(), ticks);
  ASSERT_EQ(r.status, 0) << r.output;
  for (const auto& [tick, name] : shots) {
    const std::optional<Image> shot = run.shot(tick);
    ASSERT_TRUE(shot) << name;
    expectgolden(*shot, name);
  }
}

// The intro skipped, the menu opened with Esc and SAVE clicked for slot 1.
constexpr const char* saveevents = TEST_SOURCE_DIR "/screens/menusave.events";

TEST(Golden, SaveIntoAReadOnlyFolderSaysSoAndKeepsTheOlderSave) {
  test::BuiltGame game("minimal");
  ASSERT_TRUE(game.ok()) << game.result().output;
  test::ShotRun run(game.data());
  constexpr int after = 170;
  auto r = run.play(after, {}, saveevents);
  ASSERT_EQ(r.status, 0) << r.output;
  const fs::path saves = run.home() / "Documents/Quovex Games/Minimal Fixture/saves";
  const std::string older = test::readfile(saves / "save.001");
  ASSERT_FALSE(older.empty());

  fs::permissions(saves, fs::perms::owner_read | fs::perms::owner_exec);
  // Root writes anywhere; without its override of file permissions it cannot.
  if (::geteuid() == 0)
    run.runthrough({"setpriv", "--bounding-set=-dac_override,-dac_read_search"});
  r = run.play(after, {after}, saveevents);
  fs::permissions(saves, fs::perms::owner_all);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(test::readfile(saves / "save.001"), older);
  const std::optional<Image> shot = run.shot(after);
  ASSERT_TRUE(shot);
  expectgolden(*shot, "savefailed.png");
}

// Sends an event to the box's window (the window current on this thread).
void send(SDL_Event e) {
  const Uint32 id = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  if (e.type == SDL_KEYDOWN) e.key.windowID = id;
  if (e.type == SDL_MOUSEBUTTONUP) e.button.windowID = id;
  if (e.type == SDL_WINDOWEVENT) e.window.windowID = id;
  SDL_PushEvent(&e);
}
SDL_Event key(SDL_Keycode k) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = k;
  return e;
}
SDL_Event windowevent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}
SDL_Event wake() {
  SDL_Event e{};
  e.type = wakeeventkind();
  return e;
}
SDL_Event click() {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  return e;
}

// The box as drawn, with the tiny font; each way of closing it ends it, and
// another key does not (the box is still there to be drawn again).
TEST(Golden, OwnMessageBoxShowsTheTextAndClosesOnEnterEscClickOrClose) {
  const std::string text =
      "/home/ann/mygames/Garden/gfx.dat could not be found!\nThe game cannot start: 0123456789 ().,:;?";
  struct Case {
    const char* how;
    SDL_Event closing;
  } cases[] = {{"Enter", key(SDLK_RETURN)},
               {"Esc", key(SDLK_ESCAPE)},
               {"a click", click()},
               {"the close button", windowevent(SDL_WINDOWEVENT_CLOSE)},
               {"a termination signal's wake", wake()}};
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    ImageList images;
    std::string error;
    int draws = 0;
    PlainBoxOptions options;
    options.drawn = [&](Canvas& canvas) {
      if (++draws == 1) {
        if (first) expectgolden(canvas.readwindow(), "ownmessagebox.png");
        send(key(SDLK_a));
        send(windowevent(SDL_WINDOWEVENT_EXPOSED));
      } else {
        send(c.closing);
      }
    };
    EXPECT_TRUE(showplainbox("Error", text, images, tinyboxfont(), error, options)) << error;
    EXPECT_EQ(draws, 2);
    first = false;
  }
}

}  // namespace
}  // namespace qv
