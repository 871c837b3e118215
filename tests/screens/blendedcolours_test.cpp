// Translucent drawing in the player's screenshots shows the colour of blending
// it straight over what lies below: a half-transparent object, the fog, the
// white flash while it rises, and the fade through black and the two
// cross-fades step by step. The colours fixture has a red hall (200, 40, 40)
// holding a green object (40, 200, 40) of alpha 128, a blue cellar (40, 40,
// 200), both at full room light; its intro shows the room from tick 30, the fog
// around tick 60, the flash from tick 69, then changes rooms fading through
// black (ticks 139 to 203), cross-fading (from tick 276) and cross-fading
// slowly (from tick 402).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shotrun.h"
#include "support/builtgame.h"

namespace qv {
namespace {

using Rgb = std::array<double, 3>;

constexpr Rgb red = {200, 40, 40}, green = {40, 200, 40}, blue = {40, 40, 200};
constexpr Rgb white = {255, 255, 255}, black = {0, 0, 0};
constexpr int levels = 3;

// The normal blend: source at alpha (0..255) over below.
Rgb over(const Rgb& source, double alpha, const Rgb& below) {
  Rgb out{};
  for (std::size_t c = 0; c < 3; ++c)
    out[c] = source[c] * alpha / 255.0 + below[c] * (255.0 - alpha) / 255.0;
  return out;
}

std::string text(const Rgb& c) {
  return "(" + std::to_string(std::lround(c[0])) + "," + std::to_string(std::lround(c[1])) + "," +
         std::to_string(std::lround(c[2])) + ")";
}

bool near(const Rgb& shown, const Rgb& want) {
  for (std::size_t c = 0; c < 3; ++c)
    if (std::abs(shown[c] - std::round(want[c])) > levels) return false;
  return true;
}

// A value that steps once a tick: the one at step i from start.
using Ramp = std::function<Rgb(int start, int i)>;

class BlendedColours : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    game = new test::BuiltGame("colours");
    ASSERT_TRUE(game->ok()) << game->result().output;
    run = new test::ShotRun(game->data());
    std::vector<int> ticks = {40, 60};
    for (const auto& [first, count] : spans) {
      for (int t = first; t < first + count; ++t) ticks.push_back(t);
    }
    const auto r = run->play(ticks.back(), ticks);
    ASSERT_EQ(r.status, 0) << r.output;
  }
  static void TearDownTestSuite() {
    delete run;
    delete game;
  }

  static Rgb at(int tick, int x, int y) {
    const std::optional<Image> shot = run->shot(tick);
    if (!shot) return {-100, -100, -100};
    const std::uint32_t c = shot->argb(x, y);
    return {double(c >> 16 & 0xFF), double(c >> 8 & 0xFF), double(c & 0xFF)};
  }

  // The shots of consecutive ticks from first show consecutive steps of the
  // ramp, for some start among starts.
  static void expectramp(int first, int count, const std::vector<int>& starts, const Ramp& ramp,
                         const char* what) {
    std::vector<Rgb> shown;
    for (int t = first; t < first + count; ++t) shown.push_back(at(t, 20, 20));
    for (int start : starts) {
      bool all = true;
      for (int i = 0; i < count && all; ++i)
        all = near(shown[static_cast<std::size_t>(i)], ramp(start, i));
      if (all) return;
    }
    std::string seen;
    for (const Rgb& c : shown) seen += text(c) + " ";
    ADD_FAILURE() << what << ": no start of the ramp gives the shots " << seen;
  }

  static std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
  }

  // First tick and number of ticks of each stepped span the tests read.
  static constexpr std::array<std::pair<int, int>, 5> spans = {
      std::pair{69, 9}, std::pair{146, 8}, std::pair{186, 8}, std::pair{280, 10},
      std::pair{420, 10}};

  static test::BuiltGame* game;
  static test::ShotRun* run;
};

test::BuiltGame* BlendedColours::game = nullptr;
test::ShotRun* BlendedColours::run = nullptr;

TEST_F(BlendedColours, AHalfTransparentObjectAndTheFogShowTheirBlend) {
  const Rgb object = over(green, 128, red);
  EXPECT_TRUE(near(at(40, 20, 20), red)) << text(at(40, 20, 20));
  EXPECT_TRUE(near(at(40, 232, 152), object)) << text(at(40, 232, 152));
  // The fog: grey of half the room light (127) at alpha 127, over the room.
  const Rgb fog = {127, 127, 127};
  EXPECT_TRUE(near(at(60, 20, 20), over(fog, 127, red))) << text(at(60, 20, 20));
  EXPECT_TRUE(near(at(60, 232, 152), over(fog, 127, object))) << text(at(60, 232, 152));
}

TEST_F(BlendedColours, TheWhiteFlashRisesByItsAlphaSteps) {
  // Rising over 10 ticks: alpha Round(k / 10 x 255) at step k, then 255.
  expectramp(69, 9, range(0, 10),
             [](int k0, int i) {
               const int k = std::min(k0 + i, 10);
               return over(white, std::round(k / 10.0 * 255), red);
             },
             "white flash");
}

TEST_F(BlendedColours, TheFadeThroughBlackIsLinearOutAndIn) {
  // Black of alpha 255 - t, with t falling by 11 a tick, then rising by 11.
  const auto fade = [](const Rgb& room, int step) {
    return [room, step](int start, int i) {
      const double t = std::clamp(start + step * i, 0, 255);
      return over(black, 255 - t, room);
    };
  };
  expectramp(146, 8, range(0, 255), fade(red, -11), "fade out");
  expectramp(186, 8, range(0, 255), fade(blue, 11), "fade in");
}

TEST_F(BlendedColours, TheCrossFadesMixTheRoomsEvenly) {
  // The old room's last frame at alpha a over the new room, with a falling by
  // 8 a tick (blend) or 3 (blendslow).
  const auto crossfade = [](const Rgb& from, const Rgb& to, int step) {
    return [from, to, step](int start, int i) {
      return over(from, std::clamp(start - step * i, 0, 255), to);
    };
  };
  expectramp(280, 10, range(0, 330), crossfade(blue, red, 8), "blend, cellar to hall");
  expectramp(420, 10, range(0, 330), crossfade(red, blue, 3), "blendslow, hall to cellar");
}

}  // namespace
}  // namespace qv
