// The player on the moving-pictures fixture, one run shot every other tick:
// flakes fall from the top, end where the hall's particle mask begins and leave
// once the snow stops; then an image sequence shows its three frames at five
// frames a second, and the cutscene that waited for it goes on to the cellar;
// there it waits for a two-second video, goes to the hall for a second, passes
// a damaged video with a message, and returns to the cellar.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/image.h"
#include "support/builtgame.h"
#include "support/playerrun.h"
#include "support/wavticks.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr int firstshot = 80, lastshot = 640, shotstep = 2;

class MovingPicturesRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    game = new test::BuiltGame("movingpictures");
    if (!game->ok()) return;
    const fs::path out = game->folder().path();
    test::playerfolders(out);
    std::vector<std::string> args = {test::playerpath(), "--data",
                                     game->data().string(), "--headless", "--ticks",
                                     std::to_string(lastshot), "--log", "-", "--audio",
                                     (out / "run.wav").string()};
    for (int t = firstshot; t <= lastshot; t += shotstep) {
      args.push_back("--shot");
      args.push_back(std::to_string(t) + ":" + (out / (std::to_string(t) + ".png")).string());
    }
    run = new test::ProgramResult(test::runprogram(args));
    wav = test::readfile(out / "run.wav");
    for (int t = firstshot; t <= lastshot; t += shotstep) {
      std::string why;
      if (auto img = loadimage((out / (std::to_string(t) + ".png")).string(), why))
        shots[t] = std::move(*img);
    }
  }
  static void TearDownTestSuite() {
    delete run;
    delete game;
    wav.clear();
    shots.clear();
  }
  void SetUp() override {
    ASSERT_TRUE(game->ok()) << game->result().output;
    ASSERT_EQ(run->status, 0) << run->output;
    ASSERT_EQ(shots.size(), static_cast<std::size_t>((lastshot - firstshot) / shotstep + 1));
  }

  static test::BuiltGame* game;
  static test::ProgramResult* run;
  static std::map<int, Image> shots;
  static std::string wav;
};

test::BuiltGame* MovingPicturesRun::game = nullptr;
test::ProgramResult* MovingPicturesRun::run = nullptr;
std::map<int, Image> MovingPicturesRun::shots;
std::string MovingPicturesRun::wav;

struct GreenCount {
  int above = 0;  // rows above the mask, which begins at row 120
  int below = 0;
};

GreenCount greenflakes(const Image& img) {
  GreenCount n;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if ((img.argb(x, y) & 0xFFFFFFu) == 0x00FF00u) ++(y < 120 ? n.above : n.below);
  return n;
}

TEST_F(MovingPicturesRun, SnowFallsInsideTheMaskAndLeaves) {
  bool snowed = false, moved = false, ended = false;
  const Image* previous = nullptr;
  for (const auto& [tick, shot] : shots) {
    if ((shot.argb(5, 150) & 0xFFFFFFu) == 0xFF0000u) break;  // the image sequence begins
    const GreenCount n = greenflakes(shot);
    // At most the half of a flake whose centre reached the mask line.
    EXPECT_LE(n.below, 4 * 8) << "tick " << tick;
    if (n.above > 100) snowed = true;  // the pre-run fills the sky at once
    if (snowed && previous && n.above > 0 && previous->pixels != shot.pixels) moved = true;
    if (snowed && n.above == 0) ended = true;
    if (ended) {
      EXPECT_EQ(n.above, 0) << "tick " << tick;  // none comes back
    }
    previous = &shot;
  }
  EXPECT_TRUE(snowed);
  EXPECT_TRUE(moved);
  EXPECT_TRUE(ended);
}

// What the shots show, as runs of one kind: 'v' a video (the white bar at the
// right of the test picture), else by a pixel of the floor, where no flake
// comes: '1', '2', '3' the frames, 'h' the hall, 'c' the lit cellar, '?'
// anything else (the fades).
std::vector<std::pair<char, int>> floorruns(const std::map<int, Image>& shots) {
  const std::map<std::uint32_t, char> kinds = {{0xFF0000u, '1'}, {0xFFFF00u, '2'},
                                               {0x0000FFu, '3'}, {0x806040u, 'h'},
                                               {0x282838u, 'c'}};
  std::vector<std::pair<char, int>> runs;
  for (const auto& [tick, shot] : shots) {
    const auto kind = kinds.find(shot.argb(5, 150) & 0xFFFFFFu);
    char k = kind == kinds.end() ? '?' : kind->second;
    if ((shot.argb(314, 40) & 0xF0F0F0u) == 0xF0F0F0u) k = 'v';
    if (runs.empty() || runs.back().first != k) runs.push_back({k, 0});
    runs.back().second += shotstep;
  }
  return runs;
}

std::string kinds(const std::vector<std::pair<char, int>>& runs) {
  std::string order;
  for (const auto& [k, ticks] : runs) order += k;
  return order;
}

TEST_F(MovingPicturesRun, ImageSequencePlaysItsFramesAndTheCutsceneWaits) {
  const auto runs = floorruns(shots);
  const std::string order = kinds(runs);
  // The hall, the frames in order, then the video the cutscene plays next.
  ASSERT_EQ(order.substr(0, 5), "h123v") << order;
  for (int frame = 1; frame <= 3; ++frame)  // 50 ticks / 5 frames a second
    EXPECT_NEAR(runs[frame].second, 10, 2) << "frame " << frame;
}

TEST_F(MovingPicturesRun, VideosPlayOverTheViewportAndADamagedOneIsPassed) {
  const auto runs = floorruns(shots);
  const std::string order = kinds(runs);
  const std::size_t first = order.find('v');
  ASSERT_NE(first, std::string::npos) << order;
  // The two-second video over the cellar, which the cutscene waited for before
  // it went to the hall; there the damaged video is passed and the one-second
  // video plays while the cutscene goes on to the cellar.
  ASSERT_EQ(order.substr(first, 6), "vc?hvc") << order;
  EXPECT_NEAR(runs[first].second, 100, 4);
  EXPECT_NEAR(runs[first + 4].second, 50, 4);
  EXPECT_LE(runs[first + 3].second, 50);  // the hall's own wait, nothing for the damaged video

  // The picture changes as the video runs.
  int tick = firstshot;
  for (std::size_t k = 0; k < first; ++k) tick += runs[k].second;
  EXPECT_NE(shots.at(tick).pixels, shots.at(tick + 60).pixels);

  // Their sound (the only sound of the run) plays while they are shown.
  int second = tick;
  for (std::size_t k = first; k < first + 4; ++k) second += runs[k].second;
  const auto loud = test::loudticks(wav);
  ASSERT_EQ(loud.size(), 2u);
  EXPECT_NEAR(loud[0].first, tick, 4);
  EXPECT_NEAR(loud[0].second, 100, 4);
  EXPECT_NEAR(loud[1].first, second, 4);
  EXPECT_NEAR(loud[1].second, 50, 4);

  const std::string& log = run->output;
  const std::string message = "Video \"broken.avi\" not played: ";
  const std::size_t at = log.find(message);
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find(message, at + 1), std::string::npos);  // one message
  EXPECT_EQ(log.find("\"clip.mp4\""), std::string::npos);
  EXPECT_EQ(log.find("\"intro.avi\""), std::string::npos);
}

TEST_F(MovingPicturesRun, EscStopsThePlayingVideoAndItsSound) {
  const auto runs = floorruns(shots);
  const std::size_t first = kinds(runs).find('v');
  ASSERT_NE(first, std::string::npos);
  int start = firstshot;
  for (std::size_t k = 0; k < first; ++k) start += runs[k].second;
  // Within the two-second video. Esc also skips the rest of the cutscene,
  // whose frames are not drawn; the last shot is after it.
  const int esc = start + 30;

  const fs::path out = game->folder().path();
  test::writefile(out / "esc.events", std::to_string(esc) + " keydown 27\n" +
                                          std::to_string(esc + 2) + " keyup 27\n");
  const auto r = test::runprogram(
      {test::playerpath(), "--data", game->data().string(), "--headless", "--ticks",
       std::to_string(esc + 60), "--events", (out / "esc.events").string(), "--shot",
       std::to_string(esc - 2) + ":" + (out / "before.png").string(), "--shot",
       std::to_string(esc + 60) + ":" + (out / "after.png").string(), "--audio",
       (out / "esc.wav").string()});
  ASSERT_EQ(r.status, 0) << r.output;
  std::string why;
  const auto before = loadimage((out / "before.png").string(), why);
  const auto after = loadimage((out / "after.png").string(), why);
  ASSERT_TRUE(before && after) << why;
  const auto isvideo = [](const Image& img) {
    return (img.argb(314, 40) & 0xF0F0F0u) == 0xF0F0F0u;
  };
  EXPECT_TRUE(isvideo(*before));
  EXPECT_FALSE(isvideo(*after));
  const auto loud = test::loudticks(test::readfile(out / "esc.wav"));
  ASSERT_FALSE(loud.empty());
  EXPECT_NEAR(loud[0].first + loud[0].second, esc, 3);  // the sound ends with the key
}

// Headless without --audio the decoder keeps in step with the virtual clock as
// it does with it: the same ticks show the same pictures of the video.
TEST_F(MovingPicturesRun, WithoutAudioTheVideoShowsTheSamePicturesAtTheSameTicks) {
  const auto runs = floorruns(shots);
  const std::size_t first = kinds(runs).find('v');
  ASSERT_NE(first, std::string::npos);
  int start = firstshot;
  for (std::size_t k = 0; k < first; ++k) start += runs[k].second;
  const fs::path out = game->folder().path();
  const std::vector<int> ticks = {start + 10, start + 40, start + 70};
  std::vector<std::string> args = {test::playerpath(), "--data", game->data().string(),
                                   "--headless", "--ticks", std::to_string(ticks.back())};
  for (int t : ticks) {
    args.push_back("--shot");
    args.push_back(std::to_string(t) + ":" + (out / ("quiet" + std::to_string(t) + ".png")).string());
  }
  const auto r = test::runprogram(args);
  ASSERT_EQ(r.status, 0) << r.output;
  for (int t : ticks) {
    std::string why;
    const auto quiet = loadimage((out / ("quiet" + std::to_string(t) + ".png")).string(), why);
    ASSERT_TRUE(quiet) << why;
    EXPECT_EQ(quiet->pixels, shots.at(t).pixels) << "tick " << t;
  }
  EXPECT_NE(shots.at(ticks[0]).pixels, shots.at(ticks[2]).pixels);
}

}  // namespace
}  // namespace qv
