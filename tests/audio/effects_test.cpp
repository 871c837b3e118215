// Each effect changes a known signal the way it should: echo copies at its
// delay, distortion clips, reverberation leaves a tail, chorus and phaser
// sweep the tone's loudness. Parameters read back as set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "support/audiotest.h"

namespace qv {
namespace {

using namespace audio;

// Float mono procedure: a 441 Hz tone of amplitude 0.5 for `frames` frames
// (negative: endless), or a single impulse of 1.0; silence afterwards.
struct Signal {
  // When impulse is set, the procedure gives a single sample of 1.0 in place of the tone.
  bool impulse = false;
  long frames = -1;
  // done counts frames across every call, so it carries the tone's phase from one buffer to the
  // next; a fresh Signal starts again at frame 0.
  long done = 0;
  // length is in bytes, so length / 4 float frames are filled. Every call returns the whole length
  // it was asked for.
  static std::uint32_t proc(Handle, void* buffer, std::uint32_t length, void* user) {
    auto* s = static_cast<Signal*>(user);
    auto* out = static_cast<float*>(buffer);
    for (std::uint32_t i = 0; i < length / 4; ++i, ++s->done) {
      bool on = s->frames < 0 || s->done < s->frames;
      if (s->impulse)
        out[i] = s->done == 0 ? 1.0f : 0.0f;
      else
        out[i] = on ? static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 441 * s->done / 44100))
                    : 0.0f;
    }
    return length;
  }
};

class Effects : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(init(Output::buffer)) << lasterror(); }
  void TearDown() override { shutdown(); }
  // Plays the signal through an effect of `type` with `params`; 0 = no effect.
  std::vector<float> through(Signal sig, int type, const EffectParams* params, double seconds) {
    // The signal is copied into the fixture so the user pointer handed to the stream stays valid
    // while it renders.
    signal = sig;
    Handle h = streamcreate(44100, 1, floatsamples, &Signal::proc, &signal);
    EXPECT_NE(h, 0u);
    if (type) {
      Handle fx = channelsetfx(h, type, 0);
      EXPECT_NE(fx, 0u) << lasterror();
      if (params) {
        EXPECT_TRUE(fxsetparameters(fx, *params)) << lasterror();
      }
    }
    channelplay(h, true);
    auto out = test::render(seconds);
    // The channel is freed so the next through() call starts with no other channel playing.
    channelfree(h);
    return out;
  }
  Signal signal;
};

// Largest over smallest loudness of 20 ms windows in [from, to).
double envelopespread(const std::vector<float>& s, double from, double to) {
  // lo starts high and hi starts at zero so that the first window sets both. lo is floored at
  // 1e-9, so a silent window does not divide by zero.
  double lo = 1e9, hi = 0;
  for (double t = from; t + 0.02 <= to; t += 0.02) {
    double r = test::rms(s, t, t + 0.02);
    lo = std::min(lo, r);
    hi = std::max(hi, r);
  }
  return hi / std::max(lo, 1e-9);
}

TEST_F(Effects, EchoRepeatsTheSignalAtItsDelayWithFeedback) {
  EffectParams p = EchoParams{1.0f, 0.5f, 0.5f, 0.1f, false};
  auto out = through(Signal{true}, fxecho, &p, 0.35);
  // The render output is interleaved stereo, so frame n of the left side is at 2n and the right
  // side is at 2n + 1.
  auto at = [&](std::size_t frame) { return out[frame * 2]; };
  EXPECT_FLOAT_EQ(at(0), 1.0f);
  // A 0.1 s delay is 4410 frames at 44100 Hz, and each repeat is half of the one before: 1, 0.5,
  // 0.25, 0.125.
  EXPECT_FLOAT_EQ(at(4410), 0.5f);
  EXPECT_FLOAT_EQ(at(8820), 0.25f);
  EXPECT_FLOAT_EQ(at(13230), 0.125f);
  EXPECT_FLOAT_EQ(out[4410 * 2 + 1], 0.5f) << "the right side echoes too";
  // Every frame off the 4410-frame grid must be exactly silent.
  double others = 0;
  for (std::size_t i = 1; i < out.size() / 2; ++i)
    if (i % 4410) others = std::max(others, static_cast<double>(std::fabs(at(i))));
  EXPECT_EQ(others, 0.0);
}

TEST_F(Effects, DistortionClipsASineIntoASquare) {
  // The share of left samples above 0.45, which is 0.9 of the tone's 0.5 peak. A clean sine spends
  // about 1 − 2·asin(0.9)/π ≈ 0.29 of its time there, below 0.35, while a clipped one spends
  // almost all of it.
  auto fullshare = [](const std::vector<float>& s) {
    std::size_t n = 0, loud = 0;
    for (std::size_t i = 0; i < s.size(); i += 2, ++n)
      if (std::fabs(s[i]) > 0.45f) ++loud;
    return static_cast<double>(loud) / static_cast<double>(n);
  };
  EffectParams p = DistortionParams{5.0f, 0.0f, 1.0f, 0.0f, 0.5f};
  auto clipped = through(Signal{}, fxdistortion, &p, 0.5);
  auto clean = through(Signal{}, 0, nullptr, 0.5);
  // Clipping keeps the peak at 0.5 and the pitch at 441 Hz.
  EXPECT_NEAR(test::peak(clipped, 0, 0.5), 0.5, 0.001);
  EXPECT_GT(fullshare(clipped), 0.9);
  EXPECT_LT(fullshare(clean), 0.35);
  EXPECT_NEAR(test::frequency(clipped, 0, 0.5), 441, 1);
}

TEST_F(Effects, ReverberationLeavesATailAfterTheSound) {
  EffectParams p = FreeverbParams{0.0f, 1.0f, 0.8f, 0.3f, 1.0f, 0};
  // The tone lasts 4410 frames (0.1 s) and is then silent, so the dry run is silent after 0.11 s
  // and anything the wet run has later is tail.
  auto wet = through(Signal{false, 4410}, fxfreeverb, &p, 0.6);
  auto dry = through(Signal{false, 4410}, 0, nullptr, 0.6);
  EXPECT_EQ(test::peak(dry, 0.11, 0.6), 0.0);
  EXPECT_GT(test::rms(wet, 0.3, 0.5, 0), 1e-3);
  EXPECT_GT(test::rms(wet, 0.3, 0.5, 1), 1e-3);
  EXPECT_LT(test::rms(wet, 0.5, 0.6), test::rms(wet, 0.1, 0.2)) << "the tail decays";
}

TEST_F(Effects, ChorusAndPhaserSweepTheLoudnessOfATone) {
  EffectParams chorus = ChorusParams{1.0f, 1.0f, 0.0f, 1.0f, 10.0f, 20.0f};
  EffectParams phaser = PhaserParams{1.0f, 1.0f, 0.0f, 2.0f, 4.0f, 200.0f};
  auto plain = through(Signal{}, 0, nullptr, 1.2);
  // A 20 ms window holds 8.82 periods of the tone, so a plain tone's windows differ by less than
  // 10%; a sweeping effect must vary them more than threefold.
  EXPECT_LT(envelopespread(plain, 0.1, 1.2), 1.1);
  EXPECT_GT(envelopespread(through(Signal{}, fxchorus, &chorus, 1.2), 0.1, 1.2), 3.0);
  EXPECT_GT(envelopespread(through(Signal{}, fxphaser, &phaser, 1.2), 0.1, 1.2), 3.0);
}

TEST_F(Effects, ParametersReadBackAndKeepTheirKind) {
  Signal s;
  Handle h = streamcreate(44100, 1, floatsamples, &Signal::proc, &s);
  Handle verb = channelsetfx(h, fxfreeverb, 0), echo = channelsetfx(h, fxecho, 1);
  ASSERT_NE(verb, 0u);
  ASSERT_NE(echo, 0u);
  auto p = fxgetparameters(verb);
  ASSERT_TRUE(p && std::holds_alternative<FreeverbParams>(*p));
  EXPECT_EQ(std::get<FreeverbParams>(*p).lMode, 0);
  // A parameter record of the wrong kind is refused.
  EXPECT_FALSE(fxsetparameters(verb, EchoParams{})) << "an echo record on a reverb";
  EXPECT_TRUE(fxsetparameters(echo, EchoParams{0.1f, 0.2f, 0.3f, 0.4f, true}));
  auto e = std::get<EchoParams>(*fxgetparameters(echo));
  EXPECT_FLOAT_EQ(e.fDelay, 0.4f);
  EXPECT_TRUE(e.bStereo);
  // An unknown effect type gives handle 0.
  EXPECT_EQ(channelsetfx(h, 0x12345, 0), 0u);
  EXPECT_TRUE(channelremovefx(h, verb));
  // A second removal of the same effect fails, and its handle no longer gives parameters.
  EXPECT_FALSE(channelremovefx(h, verb));
  EXPECT_FALSE(fxgetparameters(verb));
  channelfree(h);
  EXPECT_FALSE(fxgetparameters(echo)) << "freeing the channel frees its effects";
}

// Channels whose effects one instance serves (the same linear kind and
// parameters) sound together as the sum of each played alone, also when the
// second starts later, where a sweeping effect is at another point.
TEST_F(Effects, ChannelsWithTheSameEffectSoundAsTheSumOfEachAlone) {
  const struct {
    int type;
    EffectParams params;
  } cases[] = {
      {fxfreeverb, FreeverbParams{0.3f, 1.0f, 0.8f, 0.3f, 1.0f, 0}},
      {fxecho, EchoParams{1.0f, 0.5f, 0.5f, 0.05f, true}},
      {fxchorus, ChorusParams{1.0f, 1.0f, 0.3f, 1.0f, 10.0f, 20.0f}},
      {fxphaser, PhaserParams{1.0f, 1.0f, 0.4f, 2.0f, 4.0f, 200.0f}},
      {fxdistortion, DistortionParams{2.0f, 0.2f, 0.8f, 0.1f, 0.8f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // Channels 0 and 1 start together, 2 a tenth of a second later; each
    // mix plays those of `on`.
    auto mix = [&](std::vector<int> on) {
      // Channel 0 is an endless tone, channel 1 an impulse, and channel 2 a 3000-frame tone. They
      // are rebuilt for each mix, so every run starts from frame 0 and the runs line up sample by
      // sample.
      Signal signals[3] = {Signal{}, Signal{true}, Signal{false, 3000}};
      Handle h[3] = {};
      for (int k = 0; k < 3; ++k) {
        h[k] = streamcreate(44100, 1, floatsamples, &Signal::proc, &signals[k]);
        fxsetparameters(channelsetfx(h[k], c.type, 0), c.params);
        // At 0.25 volume each, the three inputs together peak at 0.25 × (0.5 + 1 + 0.5) = 0.5.
        channelsetattribute(h[k], attribvol, 0.25f);
      }
      auto played = [&](int k) { return std::find(on.begin(), on.end(), k) != on.end(); };
      for (int k = 0; k < 2; ++k)
        if (played(k)) channelplay(h[k], true);
      // Rendering 0.1 s before channel 2 starts puts its effect at a different point of any sweep
      // than channels 0 and 1.
      std::vector<float> out = test::render(0.1);
      if (played(2)) channelplay(h[2], true);
      const std::vector<float> rest = test::render(0.4);
      out.insert(out.end(), rest.begin(), rest.end());
      for (Handle k : h) channelfree(k);
      return out;
    };
    const auto together = mix({0, 1, 2});
    const auto first = mix({0}), second = mix({1}), third = mix({2});
    double most = 0;
    for (std::size_t i = 0; i < together.size(); ++i)
      most = std::max(most, std::fabs(static_cast<double>(together[i]) - first[i] - second[i] -
                                      third[i]));
    // The combined mix must equal the sum of the solo runs to within 1e-5 at every sample.
    EXPECT_LT(most, 1e-5);
    // The mix must also be clearly audible, so an all-silent output cannot pass.
    EXPECT_GT(test::rms(together, 0.1, 0.5), 0.05);
  }
}

TEST_F(Effects, ARemovedEffectLeavesTheSignalDry) {
  EffectParams p = DistortionParams{5.0f, 0.0f, 1.0f, 0.0f, 0.5f};
  signal = Signal{};
  Handle h = streamcreate(44100, 1, floatsamples, &Signal::proc, &signal);
  Handle fx = channelsetfx(h, fxdistortion, 0);
  fxsetparameters(fx, p);
  channelplay(h, true);
  // The first 0.1 s goes through the distortion and is discarded, so out holds only what plays
  // after the removal.
  test::render(0.1);
  channelremovefx(h, fx);
  auto out = test::render(0.2);
  EXPECT_NEAR(test::peak(out, 0, 0.2), 0.5, 0.001);
  // A clipped, square-like signal at the same peak would have an rms close to 0.5, so this bound
  // shows the signal is dry again.
  EXPECT_LT(test::rms(out, 0, 0.2), 0.36) << "a clean sine of 0.5 has an rms of 0.354";
}

}  // namespace
}  // namespace qv
