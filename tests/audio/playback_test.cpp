// Playing channels into the buffer output: volume, playback rate, stop,
// restart, looping, pausing the output, and procedure streams ending.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "support/audiotest.h"

namespace qv {
namespace {

using namespace audio;

// Each test gets a fresh buffer output and two sine files in its own scratch folder: one second of
// 441 Hz at amplitude 0.5, sampled at 44100 Hz and at 22050 Hz.
class Playback : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(init(Output::buffer)) << lasterror();
    sine44 = test::makesound(dir, "sine44.wav", 44100, 1, "1 sine 441 vol 0.5");
    sine22 = test::makesound(dir, "sine22.wav", 22050, 1, "1 sine 441 vol 0.5");
  }
  void TearDown() override { shutdown(); }
  // Failures are recorded without aborting, so the handle is returned even when it is 0 and the
  // test's own later checks still report.
  Handle playfile(const std::string& path, std::uint32_t flags = 0) {
    Handle h = streamcreatefile(path, flags);
    EXPECT_NE(h, 0u) << lasterror();
    EXPECT_TRUE(channelplay(h, true));
    return h;
  }
  test::ScratchFolder dir;
  std::string sine44, sine22;
};

// A volume above 1 is tried to show the clamp; the mono file reaches both output sides, and the
// pitch stays 441 Hz at every volume.
TEST_F(Playback, ASinePlaysAtTheSetVolumeOnBothSides) {
  for (float vol : {1.0f, 0.5f, 0.2f, 3.0f}) {
    SCOPED_TRACE(vol);
    Handle h = playfile(sine44);
    ASSERT_TRUE(channelsetattribute(h, attribvol, vol));
    auto out = test::render(0.5);
    double expected = 0.5 * std::min(vol, 1.0f);  // volume stops at 1
    EXPECT_NEAR(test::peak(out, 0, 0.5, 0), expected, 0.01);
    EXPECT_NEAR(test::peak(out, 0, 0.5, 1), expected, 0.01);
    EXPECT_NEAR(test::frequency(out, 0, 0.5), 441.0, 1.0);
    channelfree(h);
  }
}

// The heard frequency is 441 Hz times the rate attribute over the file's rate: the 22050 Hz file
// at 44100 gives 441 × 44100 / 22050 = 882 Hz.
TEST_F(Playback, TheRateAttributeShiftsTheFrequency) {
  struct Case {
    bool halfrate;
    float attrib;
    double hz;
  };
  const Case cases[] = {
      {false, 44100, 441}, {false, 88200, 882},  {false, 22050, 220.5},
      {true, 22050, 441},  {true, 44100, 882},   {true, 0, 441},  // 0: the file's own rate
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.halfrate) + " " + std::to_string(c.attrib));
    Handle h = playfile(c.halfrate ? sine22 : sine44, 0);
    ASSERT_TRUE(channelsetattribute(h, attribfreq, c.attrib));
    // The attribute reads back as set; 0 reads back as 22050 here only because the one 0 case is
    // the 22050 Hz file.
    EXPECT_FLOAT_EQ(*channelgetattribute(h, attribfreq), c.attrib ? c.attrib : 22050.0f);
    auto out = test::render(0.45);
    // The first 0.05 s is left out, and the allowance is 0.5 % of the target, 4.41 Hz at 882 Hz.
    EXPECT_NEAR(test::frequency(out, 0.05, 0.45), c.hz, c.hz * 0.005);
    EXPECT_NEAR(test::peak(out, 0.05, 0.45), 0.5, 0.02);
    channelfree(h);
  }
  // The rate changes while playing, without stopping the channel.
  Handle h = playfile(sine44);
  test::render(0.1);
  channelsetattribute(h, attribfreq, 66150);
  auto out = test::render(0.3);
  // 66150 / 44100 = 1.5, so 441 Hz becomes 661.5 Hz.
  EXPECT_NEAR(test::frequency(out, 0.05, 0.3), 661.5, 3.0);
}

// The file lasts 0.2 s; its byte position counts two bytes per mono frame.
TEST_F(Playback, AChannelStopsAtItsEndAndPlaysAgainFromTheStart) {
  Handle h = playfile(test::makesound(dir, "short.wav", 44100, 1, "0.2 sine 441 vol 0.5"));
  auto out = test::render(0.3);
  EXPECT_GT(test::peak(out, 0.0, 0.19), 0.45);
  EXPECT_EQ(test::peak(out, 0.201, 0.3), 0.0);
  EXPECT_EQ(channelisactive(h), stopped);
  // Played again without restart after its end, it starts over.
  EXPECT_TRUE(channelplay(h, false));
  out = test::render(0.1);
  EXPECT_GT(test::peak(out, 0, 0.1), 0.45);
  // After 0.1 s from the start again, the position is 4410 frames of two bytes.
  EXPECT_EQ(channelgetposition(h, posbyte), 2 * 4410);
}

// 0.05 s is 2205 frames; while stopped the output is silent and the position holds, so playing on
// without restart adds another 2205.
TEST_F(Playback, StopKeepsThePositionAndRestartRewinds) {
  Handle h = playfile(sine44);
  test::render(0.05);
  EXPECT_TRUE(channelstop(h));
  EXPECT_EQ(channelisactive(h), stopped);
  EXPECT_EQ(channelgetposition(h, posbyte), 2 * 2205);
  EXPECT_EQ(test::peak(test::render(0.05), 0, 0.05), 0.0);
  EXPECT_TRUE(channelplay(h, false));
  test::render(0.05);
  EXPECT_EQ(channelgetposition(h, posbyte), 4 * 2205);
  EXPECT_TRUE(channelplay(h, true));
  EXPECT_EQ(channelgetposition(h, posbyte), 0);
  EXPECT_EQ(channelisactive(h), playing);
}

// The 0.2 s file fits in the first 0.5 s more than twice, so the loop is still sounding at its
// end.
TEST_F(Playback, TheLoopFlagWrapsUntilItIsCleared) {
  Handle h = playfile(test::makesound(dir, "short.wav", 44100, 1, "0.2 sine 441 vol 0.5"), loop);
  auto out = test::render(0.5);
  EXPECT_GT(test::peak(out, 0.4, 0.5), 0.45);
  EXPECT_EQ(channelisactive(h), playing);
  EXPECT_EQ(channelflags(h, 0, loop) & loop, 0u);
  out = test::render(0.5);  // the pass under way is the last one
  // The pass under way started at 0.4 s and ends 0.1 s into this render, so 0.3 to 0.5 leaves a
  // margin.
  EXPECT_EQ(test::peak(out, 0.3, 0.5), 0.0);
  EXPECT_EQ(channelisactive(h), stopped);
}

// While paused the render is silent and the file stays at 0.1 s, 8820 bytes; stop also stops the
// channels, so a later start does not bring them back.
TEST_F(Playback, PauseHoldsEveryChannelAndStartResumes) {
  Handle h = playfile(sine44);
  test::render(0.1);
  ASSERT_TRUE(pause());
  EXPECT_EQ(test::peak(test::render(0.1), 0, 0.1), 0.0);
  EXPECT_EQ(channelgetposition(h, posbyte), 2 * 4410);
  ASSERT_TRUE(start());
  EXPECT_GT(test::peak(test::render(0.1), 0, 0.1), 0.45);
  ASSERT_TRUE(stop());
  EXPECT_EQ(channelisactive(h), stopped);
  ASSERT_TRUE(start());
  EXPECT_EQ(test::peak(test::render(0.1), 0, 0.1), 0.0) << "stop stopped the channels too";
}

// A procedure stream of float mono: a tone for `frames` frames, then the end
// flag, or then nothing but without the end (a stall).
struct Tone {
  // Phase in radians, advanced one 441 Hz step at 44100 Hz per frame.
  double phase = 0;
  // Frames still to give; at 0 the stream either ends or stalls.
  long frames = 0;
  bool end = true;
  // A float mono frame is 4 bytes, so at most length / 4 frames are written: with 100 frames left
  // and length 4096 it returns 400 plus the end flag when end is set. With frames at 0 and end
  // false it returns 0 bytes, a stall.
  static std::uint32_t proc(Handle, void* buffer, std::uint32_t length, void* user) {
    auto* t = static_cast<Tone*>(user);
    auto* out = static_cast<float*>(buffer);
    std::uint32_t n = 0;
    while (n < length / 4 && t->frames > 0) {
      out[n++] = static_cast<float>(0.5 * std::sin(t->phase));
      t->phase += 2 * std::numbers::pi * 441 / 44100;
      --t->frames;
    }
    return n * 4 + (t->frames == 0 && t->end ? streamend : 0);
  }
};

// The ending tone lasts 4410 frames, 0.1 s, then stops its channel; the stalling one falls silent
// but keeps playing and sounds again once it has frames.
TEST_F(Playback, AProcedureStreamEndsWithItsEndFlagAndStallsWithout) {
  Tone ending{0, 4410, true}, stalling{0, 4410, false};
  Handle a = streamcreate(44100, 1, floatsamples, &Tone::proc, &ending);
  ASSERT_NE(a, 0u) << lasterror();
  ASSERT_TRUE(channelplay(a, true));
  auto out = test::render(0.2);
  EXPECT_GT(test::peak(out, 0, 0.099), 0.45);
  EXPECT_EQ(test::peak(out, 0.1, 0.2), 0.0);
  EXPECT_EQ(channelisactive(a), stopped);
  channelfree(a);

  Handle b = streamcreate(44100, 1, floatsamples, &Tone::proc, &stalling);
  ASSERT_TRUE(channelplay(b, true));
  out = test::render(0.2);
  EXPECT_EQ(test::peak(out, 0.1, 0.2), 0.0);
  EXPECT_EQ(channelisactive(b), playing) << "a stall is not an end";
  stalling.frames = 4410;
  EXPECT_GT(test::peak(test::render(0.1), 0, 0.1), 0.45);

  // A rate of 0, 9 channels or no procedure each refuse the stream with handle 0.
  EXPECT_EQ(streamcreate(0, 1, 0, &Tone::proc, nullptr), 0u);
  EXPECT_EQ(streamcreate(44100, 9, 0, &Tone::proc, nullptr), 0u);
  EXPECT_EQ(streamcreate(44100, 1, 0, nullptr, nullptr), 0u);
  EXPECT_FALSE(channelsetposition(b, 0, posbyte)) << "a procedure stream has no position to set";
}

// A procedure stream of float samples, a different smooth signal on each side.
struct Samples {
  int chans = 1;
  // The source frame written next, carried across calls so the signal runs on.
  long next = 0;
  // A fixed function of frame and side, so the test can recompute any source sample; the side
  // index shifts the phase.
  static float at(long frame, int c) {
    return static_cast<float>(0.9 * std::sin(0.37 * static_cast<double>(frame) + c));
  }
  // Only whole frames are written, length / (4 × chans), and their bytes returned; the stream
  // never ends.
  static std::uint32_t proc(Handle, void* buffer, std::uint32_t length, void* user) {
    auto* s = static_cast<Samples*>(user);
    auto* out = static_cast<float*>(buffer);
    const std::uint32_t frames = length / (4 * static_cast<std::uint32_t>(s->chans));
    for (std::uint32_t i = 0; i < frames; ++i, ++s->next)
      for (int c = 0; c < s->chans; ++c) *out++ = at(s->next, c);
    return frames * 4 * static_cast<std::uint32_t>(s->chans);
  }
};

TEST_F(Playback, ProcedureStreamsAtOtherRatesAreInterpolatedLinearly) {
  struct Case {
    int rate, chans;
    bool exact;  // the positions of the output frames are exact binary fractions
  };
  const Case cases[] = {{22050, 1, true}, {22050, 2, true}, {11025, 2, true}, {32000, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.chans) + " channels");
    Samples samples{c.chans};
    Handle h = streamcreate(c.rate, c.chans, floatsamples, &Samples::proc, &samples);
    ASSERT_NE(h, 0u) << lasterror();
    ASSERT_TRUE(channelplay(h, true));
    std::vector<float> out;
    // Uneven lengths make the interpolation carry its position across mixing calls.
    for (int part = 0; part < 5; ++part) {  // renders of uneven length
      auto more = test::render(0.0371);
      out.insert(out.end(), more.begin(), more.end());
    }
    const double step = static_cast<double>(c.rate) / mixrate;
    int wrong = 0;
    // The output is interleaved stereo, so it holds out.size() / 2 frames.
    for (std::size_t j = 0; j < out.size() / 2; ++j) {
      // Output frame j lies at source position j × step, split into frame i and fraction t; with a
      // step of 0.5, j = 3 gives i = 1 and t = 0.5, the mean of frames 1 and 2.
      const double p = static_cast<double>(j) * step;
      const auto i = static_cast<long>(p);
      const auto t = static_cast<float>(p - static_cast<double>(i));
      for (int side = 0; side < 2; ++side) {
        const int k = c.chans == 2 ? side : 0;
        const float a = Samples::at(i, k), b = Samples::at(i + 1, k);
        const float expected = a + t * (b - a), got = out[j * 2 + static_cast<std::size_t>(side)];
        if (c.exact ? got != expected : std::abs(got - expected) > 1e-5f) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
    channelfree(h);
  }
}

// A video's sound: a stream exempt from the pause plays on while the other
// channels hold, and a stop stops it with them.
TEST_F(Playback, AStreamExemptFromThePausePlaysOnWhileTheOthersHold) {
  // The file stream stands for the channels that hold; the tone's 44100 frames outlast the 0.2 s
  // rendered here.
  Handle held = playfile(sine44);
  Tone tone{0, 44100, true};
  Handle exempt = streamcreate(44100, 1, floatsamples | pauseexempt, &Tone::proc, &tone);
  ASSERT_NE(exempt, 0u) << lasterror();
  ASSERT_TRUE(channelplay(exempt, true));
  test::render(0.1);
  ASSERT_TRUE(pause());
  const long left = tone.frames;
  EXPECT_GT(test::peak(test::render(0.1), 0, 0.1), 0.45);
  EXPECT_EQ(tone.frames, left - 4410) << "the exempt stream moved on";
  // The file stays at its position from before the pause, 4410 frames of two bytes.
  EXPECT_EQ(channelgetposition(held, posbyte), 2 * 4410) << "the file held";
  ASSERT_TRUE(start());
  ASSERT_TRUE(stop());
  EXPECT_EQ(channelisactive(exempt), stopped);
}

}  // namespace
}  // namespace qv
