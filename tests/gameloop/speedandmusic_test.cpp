// The per-tick timer speed (slow motion, developer speed, skipping), the rate
// of every channel following it, and the music level, cross-fade and ducking
// on real channels of the audio engine.
#include "gameloop/speedandmusic.h"

#include <gtest/gtest.h>

#include <cmath>

#include "media/mediatest.h"
#include "media/timerspeed.h"
#include "platform/audio.h"

namespace qv {
namespace {

class SpeedAndMusic : public test::SoundFixture {
 protected:
  // A stream of sox's making at `rate`, playing.
  audio::Handle stream(const std::string& name, int rate) {
    const std::string file = test::makesound(dir, name + ".wav", rate, 1, "1 sine 300");
    const audio::Handle h = audio::streamcreatefile(file, 0);
    EXPECT_NE(h, 0u) << audio::lasterror();
    audio::channelplay(h, true);
    return h;
  }
  static float attribute(audio::Handle h, int a) {
    return audio::channelgetattribute(h, a).value_or(-1);
  }
  static float volume(audio::Handle h) { return attribute(h, audio::attribvol); }
  void skipping(bool on) {
    mv.cutmode.incutscene = on;
    mv.cutmode.jumpover = on;
  }
};

TEST_F(SpeedAndMusic, TimerSpeedFollowsSlowMotionTheDeveloperSpeedAndSkipping) {
  struct Case {
    const char* what;
    bool on;
    int rate, current;
    bool fade;
    double gamespeed;
    bool skip;
    double before;  // the timer speed the tick finds
    int current_after;
    double speed;
  } cases[] = {
      {"normal", false, 0, 255, false, 1.0, false, 50, 255, 50},
      {"developer speed 3", false, 0, 255, false, 3.0, false, 50, 255, 150},
      {"developer speed back to 1", false, 0, 255, false, 1.0, false, 150, 255, 50},
      {"slow motion at once", true, 128, 255, false, 1.0, false, 50, 128, 128 * 50.0 / 255},
      {"slow motion fading in", true, 128, 255, true, 1.0, false, 50, 254, 254 * 50.0 / 255},
      {"slow motion reached", true, 128, 128, true, 2.0, false, 50, 128, 128 * 100.0 / 255},
      {"fading out", false, 128, 200, true, 1.0, false, 39.2, 201, 201 * 50.0 / 255},
      {"faded out", false, 128, 254, true, 1.0, false, 49.8, 255, 50},
      {"ended at once", false, 128, 200, false, 1.0, false, 39.2, 255, 50},
      {"skipped", false, 0, 255, false, 1.0, true, 10000, 255, 10000},
      {"skipped in slow motion", true, 128, 200, true, 1.0, true, 10000, 199, 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reffects& e = mv.effects;
    e.slowmotion_on = c.on;
    e.slowmotion_rate = c.rate;
    e.slowmotion_current = c.current;
    e.slowmotion_fade = c.fade;
    mv.gamespeed = c.gamespeed;
    skipping(c.skip);
    settimerspeed(c.before);
    timerspeedstep();
    EXPECT_EQ(e.slowmotion_current, c.current_after);
    EXPECT_NEAR(timerspeed(), c.speed, 1e-4);
  }
}

TEST_F(SpeedAndMusic, EveryChannelPlaysAtTheSpeedUpTo125AndKeepsItsRateWhileSkipping) {
  const audio::Handle effect = stream("effect", 22050);
  const audio::Handle music = stream("music", 44100);
  const audio::Handle walk = stream("walk", 11025);
  const audio::Handle nameless = stream("nameless", 11025);
  mv.soundstreams[41] = effect;  // the ring's last slot
  mv.soundfreqs[41] = 22050;
  mv.musicstreams[2] = music;
  mv.musicstreamfreqs[2] = 44100;
  mv.roomchars[300].instance = "hero";
  mv.roomchars[300].walksound = walk;
  mv.roomchars[300].walksound_freq = 11025;
  mv.roomchars[5].walksound = nameless;  // no instance: not a character in play
  mv.roomchars[5].walksound_freq = 11025;
  struct Case {
    double speed;
    bool skip;
    float effect, music, walk;
  } cases[] = {
      {100, false, 44100, 88200, 22050},
      {150, false, 55125, 110250, 27562},  // limited to 125: 125/50 of the rate, rounded
      {25, false, 11025, 22050, 5512},
      {10000, true, 11025, 22050, 5512},  // left as skipping found them
      {50, false, 22050, 44100, 11025},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    skipping(c.skip);
    settimerspeed(c.speed);
    audioratestep();
    EXPECT_EQ(attribute(effect, audio::attribfreq), c.effect);
    EXPECT_EQ(attribute(music, audio::attribfreq), c.music);
    EXPECT_EQ(attribute(walk, audio::attribfreq), c.walk);
    EXPECT_EQ(attribute(nameless, audio::attribfreq), 11025);
    EXPECT_EQ(mv.effects.slowmotion_lastspeed, c.skip ? 25 : c.speed);
  }
  // Nothing is set again while the speed stands.
  audio::channelsetattribute(effect, audio::attribfreq, 1234);
  audioratestep();
  EXPECT_EQ(attribute(effect, audio::attribfreq), 1234);
}

TEST_F(SpeedAndMusic, CrossFadeTakesTheFadeTimeAndStopsTheSilencedChannel) {
  mv.musicstreams[1] = stream("one", 22050);
  mv.musicstreams[2] = stream("two", 22050);
  mv.musiclevel = mv.musiclevelnow = 1000;
  mv.musicfadepos = -1000;
  mv.musicfade = 1000;  // toward the first channel
  mv.fadestep = 20;     // fadespeed(2000ms)
  int ticks = 0;
  for (; mv.musicfadepos != 1000 && ticks < 1000; ++ticks) {
    musiclevelandcrossfade();
    EXPECT_NEAR(volume(mv.musicstreams[1]) + volume(mv.musicstreams[2]), 1.0f, 0.011f);
  }
  EXPECT_EQ(ticks, 100);
  EXPECT_FLOAT_EQ(volume(mv.musicstreams[1]), 1.0f);
  EXPECT_FLOAT_EQ(volume(mv.musicstreams[2]), 0.0f);
  EXPECT_EQ(audio::channelisactive(mv.musicstreams[2]), audio::stopped);
  EXPECT_EQ(audio::channelisactive(mv.musicstreams[1]), audio::playing);

  // A new level, steps of 20 toward it, applied while the fade stands at its end.
  mv.musiclevel = 500;
  for (int i = 0; i < 24; ++i) musiclevelandcrossfade();
  EXPECT_EQ(mv.musiclevelnow, 520);
  EXPECT_FLOAT_EQ(volume(mv.musicstreams[1]), 0.52f);
  musiclevelandcrossfade();
  EXPECT_EQ(mv.musiclevelnow, 500);
  EXPECT_EQ(mv.musicfadepos, 1000);
  EXPECT_FLOAT_EQ(volume(mv.musicstreams[1]), 0.5f);
  EXPECT_EQ(audio::channelisactive(mv.musicstreams[1]), audio::playing);
}

TEST_F(SpeedAndMusic, MusicDucksUnderAVoiceButAFadingChannelKeepsItsFloor) {
  mv.musicstreams[1] = stream("one", 22050);
  mv.musicstreams[2] = stream("two", 22050);
  mv.musicducking = true;
  mv.voiceplaying = true;
  mv.musiclevel = mv.musiclevelnow = 1000;
  mv.musicfadepos = mv.musicfade = 1000;
  mv.musicshare1 = 100;
  mv.musicchannelvol1 = 100;
  for (int i = 0; i < 10; ++i) {
    musicducking();
    musiclevelandcrossfade();
  }
  EXPECT_EQ(mv.musicduckfactor, 0.28);
  EXPECT_FLOAT_EQ(volume(mv.musicstreams[1]), 0.28f);

  // Fading over to the second channel under the voice: the first, fading out,
  // stays at 25 while its share is above 24.
  mv.musicfade = -1000;
  mv.fadestep = 40;
  for (int i = 0; i < 30; ++i) {
    musicducking();
    musiclevelandcrossfade();
    const long vol1 = std::lround(volume(mv.musicstreams[1]) * 100);
    if (mv.musicshare1 > 24)
      EXPECT_GE(vol1, 25) << mv.musicfadepos;
    else
      EXPECT_EQ(vol1, mv.musicshare1) << mv.musicfadepos;
  }
  // The voice ends: the music rises back over about 180 ticks.
  mv.voiceplaying = false;
  int ticks = 0;
  for (; mv.musicduckfactor < 1.0 && ticks < 1000; ++ticks) {
    musicducking();
    musiclevelandcrossfade();
  }
  EXPECT_NEAR(ticks, 180, 1);
  EXPECT_FLOAT_EQ(volume(mv.musicstreams[2]), 1.0f);
  EXPECT_EQ(audio::channelisactive(mv.musicstreams[1]), audio::stopped);
}

}  // namespace
}  // namespace qv
