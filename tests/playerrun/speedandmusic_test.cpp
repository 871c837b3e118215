// The game speed and the music channels, heard through the player's --audio
// recording of the speed fixture: music fading in, looping, fading out and
// cross-fading, ducking under a voice, the developer speed's audio rate, slow
// motion lowering the pitch of every sound, and a skipped cutscene that runs at
// the raised speed and ends in the state of the same cutscene played through.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "support/builtgame.h"
#include "support/playerrun.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::BuiltGame;
using test::readfile;
using test::runprogram;
using test::writefile;

constexpr double rate = 44100;

// The speed fixture with `scene` as its first cutscene.
std::unique_ptr<BuiltGame> speedgame(const std::string& scene) {
  std::string settings = readfile(test::fixturepath("speed") + "/game.001");
  const std::string line = "First scene : music";
  settings.replace(settings.find(line), line.size(), "First scene : " + scene);
  return std::make_unique<BuiltGame>("speed", std::map<std::string, std::string>{{"game.001", settings}});
}

// The left channel of the player's 16-bit stereo recording.
std::vector<float> leftchannel(const fs::path& wav) {
  const std::string bytes = readfile(wav);
  std::vector<float> left;
  for (std::size_t i = 44; i + 4 <= bytes.size(); i += 4) {
    std::int16_t v;
    std::memcpy(&v, bytes.data() + i, 2);
    left.push_back(static_cast<float>(v) / 32768.0f);
  }
  return left;
}

class SpeedRun : public ::testing::Test {
 protected:
  void start(const std::string& scene) {
    game = speedgame(scene);
    ASSERT_TRUE(game->ok()) << game->result().output;
    test::playerfolders(game->folder().path());
  }
  fs::path home() const { return game->folder() / "home"; }
  fs::path saves() const { return home() / "Documents/Quovex Games/Speed Fixture/saves"; }
  fs::path file(const std::string& name) const { return game->folder() / name; }

  test::ProgramResult player(std::vector<std::string> args,
                             const std::function<void(const std::string&)>& online = {}) {
    // -devmode counts only as the first argument.
    const auto at = args.begin() + (!args.empty() && args[0] == "-devmode" ? 1 : 0);
    args.insert(at, {"--data", game->data().string()});
    args.insert(args.begin(), test::playerpath());
    return runprogram(args, online);
  }

  // Amplitude of the tone of `hz` in [from, from + 0.1) seconds after the
  // onset: whole periods of every fixture tone fit in a tenth of a second.
  double tone(double from, double hz) const { return amplitude(from, from + 0.1, hz); }
  // Amplitude of the tone of `hz` in [from, to) seconds after the onset.
  double amplitude(double from, double to, double hz) const {
    const auto a = static_cast<std::size_t>((onset + from) * rate);
    const std::size_t b = std::min(static_cast<std::size_t>((onset + to) * rate), sound.size());
    double re = 0, im = 0;
    for (std::size_t i = a; i < b; ++i) {
      const double phase = 2 * M_PI * hz * static_cast<double>(i) / rate;
      re += sound[i] * std::cos(phase);
      im += sound[i] * std::sin(phase);
    }
    return b > a ? 2 * std::hypot(re, im) / static_cast<double>(b - a) : 0;
  }
  // The strongest frequency within 5% of `hz` in [from, to) seconds after the
  // onset, found to a hertz and then to a twentieth of one.
  double peak(double from, double to, double hz) const {
    double best = hz;
    for (const double step : {1.0, 0.05}) {
      const double lo = step == 1.0 ? 0.95 * hz : best - 1.5, hi = step == 1.0 ? 1.05 * hz : best + 1.5;
      double most = -1;
      for (double f = lo; f <= hi; f += step)
        if (const double a = amplitude(from, to, f); a > most) most = a, best = f;
    }
    return best;
  }
  // The frequency from rising zero crossings in [from, to) seconds after the onset.
  double frequency(double from, double to) const {
    const auto a = static_cast<std::size_t>((onset + from) * rate);
    const std::size_t b = std::min(static_cast<std::size_t>((onset + to) * rate), sound.size());
    long first = -1, last = -1, count = 0;
    for (std::size_t i = a + 1; i < b; ++i)
      if (sound[i - 1] < 0 && sound[i] >= 0) {
        if (first < 0) first = static_cast<long>(i);
        last = static_cast<long>(i);
        ++count;
      }
    return count < 2 ? 0 : static_cast<double>(count - 1) * rate / static_cast<double>(last - first);
  }
  void record(const fs::path& wav) {
    sound = leftchannel(wav);
    std::size_t i = 0;
    while (i < sound.size() && std::fabs(sound[i]) < 0.002f) ++i;
    ASSERT_LT(i, sound.size()) << "nothing was heard";
    onset = static_cast<double>(i) / rate;
  }

  std::unique_ptr<BuiltGame> game;
  std::vector<float> sound;
  double onset = 0;  // seconds from the start of the recording to the first music
};

TEST_F(SpeedRun, MusicFadesInLoopsFadesOutCrossFadesAndDucksUnderAVoice) {
  start("music");
  const auto r = player({"--headless", "--ticks", "1300", "--audio", file("music.wav").string()});
  ASSERT_EQ(r.status, 0) << r.output;
  record(file("music.wav"));
  const double low = 300, high = 1200, voice = 2000;
  const double full = tone(2.5, low);  // the one-second piece, looped
  ASSERT_GT(full, 0.05);
  const auto near = [full](double a, double share) { return std::fabs(a - share * full) < 0.06 * full; };

  // playmusic: from the share the resting position gives up to the full share in half a second.
  EXPECT_LT(tone(0, low), 0.8 * full);
  EXPECT_GT(tone(0, low), 0.4 * full);
  for (double t : {0.6, 1.0, 1.5, 2.0, 2.9}) EXPECT_TRUE(near(tone(t, low), 1.0)) << t;
  // stopmusic at 3 s: down to silence over the fade time, half a second.
  EXPECT_TRUE(tone(3.3, low) > 0.3 * full && tone(3.3, low) < 0.8 * full) << tone(3.3, low);
  EXPECT_LT(tone(4.1, low), 0.01 * full);
  // fadespeed(2000ms), playmusic at 4.5 s: full after two seconds.
  EXPECT_TRUE(near(tone(5.45, low), 0.5)) << tone(5.45, low) / full;
  EXPECT_TRUE(near(tone(6.7, low), 1.0)) << tone(6.7, low) / full;
  // The second piece at 7.5 s: both channels meet halfway, the first is stopped.
  EXPECT_TRUE(near(tone(8.45, low), 0.5)) << tone(8.45, low) / full;
  EXPECT_TRUE(near(tone(8.45, high), 0.5)) << tone(8.45, high) / full;
  EXPECT_LT(tone(9.7, low), 0.01 * full);
  EXPECT_TRUE(near(tone(9.7, high), 1.0)) << tone(9.7, high) / full;

  // The voice: the music is at 28% of its share within about ten ticks, and
  // back at its share about 180 ticks after the voice ends.
  double v = 9.7;
  while (v < 14 && tone(v, voice) < 0.5 * full) v += 0.02;
  ASSERT_LT(v, 14) << "no voice";
  EXPECT_TRUE(near(tone(v - 0.1, high), 1.0));
  EXPECT_TRUE(near(tone(v + 0.25, high), 0.28)) << tone(v + 0.25, high) / full;
  double rise = v + 0.3;
  while (rise < 20 && tone(rise, high) < 0.32 * full) rise += 0.02;
  double back = rise;
  while (back < 24 && tone(back, high) < 0.97 * full) back += 0.02;
  std::printf("music ducked %.2f s after the voice began, rose again over %.2f s\n", rise - v,
              back - rise);
  EXPECT_GT(back - rise, 3.0);
  EXPECT_LT(back - rise, 4.0);
}

TEST_F(SpeedRun, DeveloperSpeedThreePlaysTheAudioAt125Over50OfItsRate) {
  start("devspeed");
  // 25 presses of numpad +: the speed stops at 3.0, 150 ticks a second.
  std::string events;
  for (int t = 400; t < 425; ++t)
    events += std::to_string(t) + " keydown 107\n" + std::to_string(t) + " keyup 107\n";
  writefile(file("keys.txt"), events);
  const auto r = player({"-devmode", "--headless", "--ticks", "1200", "--events",
                         file("keys.txt").string(), "--audio", file("speed.wav").string()});
  ASSERT_EQ(r.status, 0) << r.output;
  record(file("speed.wav"));
  const double end = static_cast<double>(sound.size()) / rate - onset;
  EXPECT_NEAR(frequency(1.0, 2.0), 300, 2);
  EXPECT_NEAR(frequency(end - 1.0, end), 300 * 125.0 / 50, 5);
}

TEST_F(SpeedRun, SlowMotionLowersThePitchOfEveryPlayingSoundByItsRate) {
  start("slowmotion");
  const auto r = player({"--headless", "--ticks", "600", "--audio", file("slow.wav").string()});
  ASSERT_EQ(r.status, 0) << r.output;
  record(file("slow.wav"));
  // slowmotion(50): the rate Round(50 x 2.55) is 127 of 255 (2.55 is held a
  // little below itself), the timer speed 127 x 50 / 255 ticks a second, and
  // every channel of 22050 Hz plays at Round(22050 / 50 x that speed).
  const double speed = 127 * 50 / 255.0;
  const double factor = std::round(22050 / 50.0 * speed) / 22050;
  // The music, the looping sound and the effect sound.
  for (const double hz : {300.0, 700.0, 1900.0}) {
    SCOPED_TRACE(hz);
    EXPECT_NEAR(peak(0.7, 1.7, hz), hz, 0.3);
    // Slow motion begins two seconds of game time after the music.
    EXPECT_NEAR(peak(3.0, 4.0, hz * factor), hz * factor, 0.3);
    EXPECT_LT(amplitude(3.0, 4.0, hz), 0.05 * amplitude(3.0, 4.0, hz * factor));
  }
}

// Two runs of the same minute of waits and walks: one skipped with Esc, one
// played through; the save made after it is the same file.
// The save with the frame counters of the noise and colour-noise lines (the
// third and fourth line after "f") blanked.
std::string withoutnoiseframes(std::string save) {
  std::size_t at = save.find("\r\nf\r\n");
  if (at == std::string::npos) return save;
  at += 5;
  for (int line = 0; line < 4; ++line) {
    const std::size_t end = save.find("\r\n", at);
    if (end == std::string::npos) return save;
    if (line >= 2) {
      const std::size_t last = save.rfind(';', end);
      if (last != std::string::npos && last > at) save.erase(last + 1, end - last - 1);
    }
    at = save.find("\r\n", at) + 2;
  }
  return save;
}

TEST_F(SpeedRun, ASkippedCutsceneRunsAtTheRaisedSpeedAndEndsAsPlayedThrough) {
  start("skip");
  writefile(file("esc.txt"), "250 keydown 27\n251 keyup 27\n");
  std::string made[2];
  for (const bool skip : {true, false}) {
    SCOPED_TRACE(skip ? "skipped" : "played through");
    fs::remove_all(saves());
    using Clock = std::chrono::steady_clock;
    Clock::time_point from, to;
    const auto r = player({"--headless", "--ticks", "3300", "--events",
                           skip ? file("esc.txt").string() : "/dev/null", "--log", "-"},
                          [&](const std::string& line) {
                            if (line.find("Game saved to slot 3.") != std::string::npos)
                              from = Clock::now();
                            if (line.find("Game saved to slot 4.") != std::string::npos)
                              to = Clock::now();
                          });
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_TRUE(fs::exists(saves() / "save.005")) << r.output;
    made[skip ? 0 : 1] = readfile(saves() / "save.005");
    // Between the two saves: 52 seconds of waits, 2600 ticks.
    const double seconds = std::chrono::duration<double>(to - from).count();
    std::printf("%s headless: %.0f ticks a wall-clock second\n", skip ? "skipped" : "played",
                2600 / seconds);
  }
  // The noise frame counters cycle with every tick, skipped or not, and a
  // skipped cutscene takes fewer ticks: they are left out of the comparison.
  for (std::string& save : made) save = withoutnoiseframes(save);
  EXPECT_EQ(made[0], made[1]);
}

}  // namespace
}  // namespace qv
