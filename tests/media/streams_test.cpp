// The ring and walk-sound streams: how each pads after its file ends and when
// it ends, what plays, and the walk sound following the character.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "media/mediatest.h"
#include "media/soundrings.h"
#include "media/walksounds.h"

namespace qv {
namespace {

using test::SoundFixture;
using Streams = SoundFixture;

TEST_F(Streams, EachRingPadsAndEndsAsItShould) {
  // 500 frames of 16-bit mono: the read of 4096 bytes that finds the end gets 1000.
  addsound("blip", "wav", 22050, "500s sine 300 vol 0.9");
  struct Case {
    const char* name;
    int speaknum;  // -1, 0, 21; 99 for a walk sound
    std::uint32_t first, zerofrom;   // the read that finds the end
    std::uint32_t second;            // the one that uses up the padding, with the end
  };
  const Case cases[] = {
      {"effects", -1, 4096, 1000, 5000 - 3096},
      {"speech", 0, 4096, 1000, 5000 - 3096},
      {"looping", 21, 4096, 0, 5000 - 4096},
      {"walk", 99, 4096, 0, 5000 - 4096},
  };
  std::vector<unsigned char> buf(4096);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    audio::Handle stream;
    Rroomchar rc;
    if (c.speaknum == 99) {
      ASSERT_TRUE(openwalksound(rc, dir.file("blip.wav")));
      stream = rc.walksound;
    } else {
      int slot = loadsound("blip", c.speaknum);
      stream = c.speaknum == -1 ? mv.soundstreams[slot]
               : c.speaknum == 0 ? mv.speechstreams[slot]
                                 : mv.loopstreams[slot];
    }
    EXPECT_EQ(audio::streampadding(stream), 352800) << "8.0 seconds of 22050 Hz mono";
    audio::setstreampadding(stream, 5000);
    // The stream procedure knows its ring from its own user data; call it as
    // the mixer would, through the stream.
    std::uint32_t r;
    auto proc = [&](void* b, std::uint32_t n) {
      return c.speaknum == 99 ? walksoundproc(stream, b, n, nullptr)
                              : soundstreamproc(stream, b, n,
                                                reinterpret_cast<void*>(static_cast<std::intptr_t>(
                                                    c.speaknum == -1  ? SoundRing::effects
                                                    : c.speaknum == 0 ? SoundRing::speech
                                                                      : SoundRing::looping)));
    };
    std::fill(buf.begin(), buf.end(), 0xEE);
    r = proc(buf.data(), 4096);
    EXPECT_EQ(r, c.first) << "no end flag yet";
    std::size_t z = r & ~audio::streamend;
    while (z > 0 && buf[z - 1] == 0) --z;
    EXPECT_EQ(z, c.zerofrom) << "the data kept before the silence";
    r = proc(buf.data(), 4096);
    EXPECT_EQ(r, c.second | audio::streamend);
    EXPECT_EQ(audio::streampadding(stream), 0);
    audio::channelfree(rc.walksound);
    audio::channelfree(rc.walksound_decode);
  }
}

TEST_F(Streams, AStoppedSoundDeliversOnlyItsSilence) {
  addsound("hum", "wav", 22050, "1 sine 300");
  int slot = loadsound("hum", -1);
  audio::Handle stream = mv.soundstreams[slot];
  std::vector<unsigned char> buf(4096, 0xEE);
  auto ring = reinterpret_cast<void*>(static_cast<std::intptr_t>(SoundRing::effects));
  EXPECT_EQ(soundstreamproc(stream, buf.data(), 4096, ring), 4096u);
  EXPECT_NE(buf[100], 0);
  audio::channelstop(mv.sounddecodes[slot]);  // as stopping the sound does
  EXPECT_EQ(soundstreamproc(stream, buf.data(), 4096, ring), 4096u);
  EXPECT_EQ(std::count(buf.begin(), buf.end(), 0), 4096);
  EXPECT_EQ(audio::streampadding(stream), 352800 - 4096);
  // A stream without a feed ends at once.
  audio::Handle bare = audio::streamcreate(22050, 1, 0, &soundstreamproc, ring);
  EXPECT_EQ(soundstreamproc(bare, buf.data(), 4096, ring), audio::streamend);
}

TEST_F(Streams, ASoundPlaysThenItsSilenceThenEnds) {
  addsound("tone", "wav", 44100, "0.5 sine 441 vol 0.5");
  int slot = loadsound("tone", -1);
  audio::Handle stream = mv.soundstreams[slot];
  ASSERT_TRUE(audio::channelplay(stream, true));
  auto out = test::render(2.0);
  EXPECT_NEAR(test::frequency(out, 0.0, 0.5), 441, 1);
  EXPECT_NEAR(test::peak(out, 0.0, 0.5), 0.5, 0.01);
  EXPECT_EQ(test::peak(out, 0.51, 2.0), 0.0);
  EXPECT_EQ(audio::channelisactive(stream), audio::playing) << "still in its 8 seconds of silence";
  test::render(6.6);
  EXPECT_EQ(audio::channelisactive(stream), audio::stopped);
  // Played again as the sound command does: rewound, fresh padding, restart.
  audio::channelsetposition(mv.sounddecodes[slot], 0, audio::posbyte);
  resetpadding(stream);
  audio::channelplay(stream, true);
  EXPECT_NEAR(test::peak(test::render(0.4), 0.0, 0.4), 0.5, 0.01);
}

TEST_F(Streams, AWalkSoundLoopsWhileWalkingAndFadesOutAfter) {
  test::makesound(dir, "step.wav", 44100, 1, "0.1 sine 441 vol 0.5");
  Rroomchar rc;
  ASSERT_TRUE(openwalksound(rc, dir.file("step.wav")));
  EXPECT_FLOAT_EQ(rc.walksound_freq, 44100.0f);
  EXPECT_EQ(audio::channelisactive(rc.walksound), audio::stopped);
  startwalksound(rc);
  auto out = test::render(0.5);
  EXPECT_GT(test::peak(out, 0.4, 0.5), 0.45) << "looping past the file's 0.1 seconds";
  stopwalksound(rc);
  out = test::render(1.0);
  EXPECT_EQ(test::peak(out, 0.05, 1.0), 0.0);
  EXPECT_EQ(audio::channelisactive(rc.walksound), audio::playing);
  test::render(7.5);
  EXPECT_EQ(audio::channelisactive(rc.walksound), audio::stopped);
  startwalksound(rc);
  EXPECT_GT(test::peak(test::render(0.2), 0.0, 0.2), 0.45) << "walking again restarts it";

  // Opening another file frees the old pair; a file that is no sound leaves none.
  Cardinal old = rc.walksound;
  std::ofstream(dir.file("junk.wav")) << "junk";
  EXPECT_FALSE(openwalksound(rc, dir.file("junk.wav")));
  EXPECT_FALSE(audio::channelfree(old));
  EXPECT_EQ(rc.walksound, 0u);
  EXPECT_EQ(rc.walksound_decode, 0u);
  EXPECT_NE(lastmessage().find("junk.wav"), std::string::npos);
  startwalksound(rc);  // harmless without a stream
  stopwalksound(rc);
}

}  // namespace
}  // namespace qv
