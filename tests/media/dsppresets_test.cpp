// Presets reach the right fields of each effect kind; the effect setting of
// the sound commands replaces a channel's effect; walk sounds take only
// reverb, echo and chorus.
#include <gtest/gtest.h>

#include "media/dsppresets.h"
#include "media/mediatest.h"

namespace qv {
namespace {

using test::SoundFixture;
using namespace audio;

// Each of the five presets has the kind of its own slot number, and its value i is simply i, so
// any number an effect ends up with names the value slot it was read from.
class Presets : public SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    stream = streamcreate(44100, 2, floatsamples, &silence, nullptr);
    for (int slot = 1; slot <= 5; ++slot) {
      mv.dsps[slot].typ = slot;
      for (int i = 1; i <= 36; ++i) mv.dsps[slot].werte[i] = static_cast<float>(i);
    }
  }
  // Stream callback that zeroes the n requested bytes and reports all n as written, so the test
  // stream never runs dry.
  static std::uint32_t silence(Handle, void* b, std::uint32_t n, void*) {
    std::fill_n(static_cast<char*>(b), n, 0);
    return n;
  }
  Handle stream = 0;
};

// With value i equal to i, reverb reads values 1 to 5, echo 7 to 10, chorus 13 to 17, distortion
// 19 to 23 with the drive taken from 23, and phaser 25 to 29. Fields checked against a
// default-built struct are left untouched.
TEST_F(Presets, EachKindTakesItsOwnGroupOfValues) {
  auto applied = [&](int typ) {
    // Each call attaches a fresh effect of the kind the preset names, so every kind starts from
    // its default parameters.
    Handle fx = channelsetfx(stream, effecttypeof(typ), 0);
    applydsp(fx, typ);
    return *fxgetparameters(fx);
  };
  auto v = applied(1);
  auto r = std::get<FreeverbParams>(v);
  EXPECT_EQ((std::vector<float>{r.fDryMix, r.fWetMix, r.fRoomSize, r.fDamp, r.fWidth}),
            (std::vector<float>{1, 2, 3, 4, 5}));
  EXPECT_EQ(r.lMode, FreeverbParams{}.lMode) << "left at its default";

  auto e = std::get<EchoParams>(applied(2));
  EXPECT_EQ((std::vector<float>{e.fDryMix, e.fWetMix, e.fFeedback, e.fDelay}),
            (std::vector<float>{7, 8, 9, 10}));
  EXPECT_EQ(e.bStereo, EchoParams{}.bStereo);

  auto c = std::get<ChorusParams>(applied(3));
  EXPECT_EQ((std::vector<float>{c.fDryMix, c.fWetMix, c.fFeedback, c.fMinSweep, c.fMaxSweep, c.fRate}),
            (std::vector<float>{13, 14, 15, 16, 17, 17}))
      << "the rate equals the longest sweep";

  auto d = std::get<DistortionParams>(applied(4));
  EXPECT_EQ((std::vector<float>{d.fDrive, d.fDryMix, d.fWetMix, d.fFeedback, d.fVolume}),
            (std::vector<float>{23, 19, 20, 21, 22}));

  auto p = std::get<PhaserParams>(applied(5));
  EXPECT_EQ((std::vector<float>{p.fDryMix, p.fWetMix, p.fFeedback, p.fRate, p.fRange}),
            (std::vector<float>{25, 26, 27, 28, 29}));
  EXPECT_EQ(p.fFreq, PhaserParams{}.fFreq);
}

// A reverb ignores an echo preset, preset 0, preset 26 beyond the ones set up, and a preset of
// kind 9, so its room size keeps its default.
TEST_F(Presets, APresetOfAnotherKindOrNoEffectChangesNothing) {
  Handle verb = channelsetfx(stream, fxfreeverb, 0);
  applydsp(verb, 2);  // an echo preset
  applydsp(verb, 0);
  applydsp(verb, 26);
  mv.dsps[6].typ = 9;
  applydsp(verb, 6);
  auto r = std::get<FreeverbParams>(*fxgetparameters(verb));
  EXPECT_EQ(r.fRoomSize, FreeverbParams{}.fRoomSize);
  applydsp(0, 1);  // no effect handle: nothing to do, nothing thrown
}

TEST_F(Presets, TheEffectSettingReplacesTheChannelsEffect) {
  Cardinal fx = 0;
  // fx is updated in place: it holds the new effect's handle, or 0 after preset 0 or after a
  // preset of kind 0.
  setchanneleffect(stream, fx, 2);
  ASSERT_NE(fx, 0u);
  EXPECT_TRUE(std::holds_alternative<EchoParams>(*fxgetparameters(fx)));
  Cardinal old = fx;
  setchanneleffect(stream, fx, 4);
  EXPECT_FALSE(fxgetparameters(old)) << "the old effect was removed";
  EXPECT_EQ(std::get<DistortionParams>(*fxgetparameters(fx)).fDrive, 23);
  setchanneleffect(stream, fx, 0);
  EXPECT_EQ(fx, 0u);
  mv.dsps[6].typ = 0;
  setchanneleffect(stream, fx, 6);
  EXPECT_EQ(fx, 0u) << "a preset of no kind sets no effect";
}

TEST_F(Presets, AWalkSoundTakesNoDistortionOrPhaser) {
  Rroomchar rc;
  rc.walksound = stream;
  for (int typ = 1; typ <= 5; ++typ) {
    SCOPED_TRACE(typ);
    Cardinal before = rc.walksound_dsp;
    setwalksoundeffect(rc, typ);
    // The call for the next kind frees the effect the previous call set, including the chorus when
    // the distortion is then refused.
    if (before) {
      EXPECT_FALSE(fxgetparameters(before));
    }
    EXPECT_EQ(rc.walksound_dsp != 0, typ <= 3);
  }
}

}  // namespace
}  // namespace qv
