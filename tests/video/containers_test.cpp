// The player on the containers fixture, one run shot every other tick: each of
// the other common containers and codecs plays over the viewport with its
// picture changing and its sound heard, and ends after its length, when the
// hall shows again.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/image.h"
#include "support/builtgame.h"
#include "support/playerrun.h"
#include "support/wavticks.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr int firstshot = 40, lastshot = 520, shotstep = 2;

struct Case {
  const char* file;
  int seconds;
};
// In the order the cutscene plays them.
constexpr Case cases[] = {
    {"vp8.webm", 1}, {"theora.ogv", 2}, {"mpeg1.mpg", 1}, {"wmv.wmv", 2}};

// A shot of the video: most of the floor is not the hall's floor colour.
bool isvideo(const Image& img) {
  int floor = 0, all = 0;
  for (int y = 130; y < 200; y += 7)
    for (int x = 0; x < 320; x += 7, ++all) floor += (img.argb(x, y) & 0xFFFFFFu) == 0x806040u;
  return floor < all / 2;
}

// Runs of 'v' (video) and 'h' (the hall) over the shots: kind, first tick, ticks.
struct Shown {
  char kind;
  int first;
  int ticks;
};
std::vector<Shown> shownruns(const std::map<int, Image>& shots) {
  std::vector<Shown> out;
  for (const auto& [tick, shot] : shots) {
    const char k = isvideo(shot) ? 'v' : 'h';
    if (out.empty() || out.back().kind != k) out.push_back({k, tick, 0});
    out.back().ticks += shotstep;
  }
  return out;
}

TEST(ContainersRun, EachContainerPlaysWithItsPictureAndSoundAndEndsAfterItsLength) {
  test::BuiltGame game("containers");
  ASSERT_TRUE(game.ok()) << game.result().output;
  const fs::path out = game.folder().path();
  test::playerfolders(out);
  std::vector<std::string> args = {test::playerpath(), "--data", game.data().string(),
                                   "--headless", "--ticks", std::to_string(lastshot), "--log", "-",
                                   "--audio", (out / "run.wav").string()};
  for (int t = firstshot; t <= lastshot; t += shotstep) {
    args.push_back("--shot");
    args.push_back(std::to_string(t) + ":" + (out / (std::to_string(t) + ".png")).string());
  }
  const auto r = test::runprogram(args);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("not played"), std::string::npos) << r.output;
  std::map<int, Image> shots;
  for (int t = firstshot; t <= lastshot; t += shotstep) {
    std::string why;
    auto img = loadimage((out / (std::to_string(t) + ".png")).string(), why);
    ASSERT_TRUE(img) << why;
    shots[t] = std::move(*img);
  }

  std::vector<Shown> videos;
  for (const Shown& run : shownruns(shots))
    if (run.kind == 'v') videos.push_back(run);
  const auto loud = test::loudticks(test::readfile(out / "run.wav"));
  ASSERT_EQ(videos.size(), std::size(cases));
  ASSERT_EQ(loud.size(), std::size(cases));
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    const Shown& v = videos[k];
    EXPECT_NEAR(v.ticks, 50 * c.seconds, 4) << c.file;
    // The picture changes as it runs.
    EXPECT_NE(shots.at(v.first + 4).pixels, shots.at(v.first + v.ticks - 10).pixels) << c.file;
    // Its sound plays while it is shown.
    EXPECT_NEAR(loud[k].first, v.first, 4) << c.file;
    EXPECT_NEAR(loud[k].second, 50 * c.seconds, 6) << c.file;
  }
}

}  // namespace
}  // namespace qv
