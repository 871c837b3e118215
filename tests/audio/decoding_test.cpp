// Decode channels over sound files made at test time: every format the game
// ships, exact byte arithmetic, the end of the data, and files that are no sound.
#include <gtest/gtest.h>

#include <fstream>

#include "support/audiotest.h"

namespace qv {
namespace {

using namespace audio;

// Each test gets a freshly initialised engine that renders into a buffer, plus a scratch folder
// for its files; TearDown shuts the engine down so no channel outlives its test.
class Decoding : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(init(Output::buffer)) << lasterror(); }
  void TearDown() override { shutdown(); }
  test::ScratchFolder dir;
};

// Reads the whole decode channel as 16-bit mono samples.
std::vector<std::int16_t> readall(Handle h) {
  // buf holds 4096 samples, which is the 8192 bytes asked for below; n counts bytes, so n / 2
  // samples are appended, and the loop ends on the first result that is not positive.
  std::vector<std::int16_t> all, buf(4096);
  std::int64_t n;
  while ((n = channelgetdata(h, buf.data(), 8192)) > 0)
    all.insert(all.end(), buf.begin(), buf.begin() + n / 2);
  return all;
}

// Counts rising zero crossings; count - 1 whole periods span last - first samples. For 441 Hz at
// 22050 Hz a crossing comes every 50 samples, so 11 crossings over 500 samples give 10 × 22050 /
// 500 = 441. Fewer than two crossings give 0.
double samplefrequency(const std::vector<std::int16_t>& s, int rate) {
  long first = -1, last = -1, count = 0;
  for (std::size_t i = 1; i < s.size(); ++i)
    if (s[i - 1] < 0 && s[i] >= 0) {
      if (first < 0) first = static_cast<long>(i);
      last = static_cast<long>(i);
      ++count;
    }
  return count < 2 ? 0 : static_cast<double>(count - 1) * rate / static_cast<double>(last - first);
}

TEST_F(Decoding, EveryFormatDecodesToItsToneAndLength) {
  // One second of 22050 Hz mono 16-bit audio is 44100 bytes, and this WAV is the input from which
  // every other case is encoded.
  std::string wav = test::makesound(dir, "tone.wav", 22050, 1, "1 sine 441 vol 0.5");
  struct Case {
    std::string name, make;
    int rate;
    bool exactlength;
  };
  // WAV and FLAC must keep exactly 44100 bytes; the lossy encodings are checked only to within
  // 0.08 seconds of one second. The opus case is encoded at 48000 Hz, so it expects that rate.
  const Case cases[] = {
      {"tone.wav", "", 22050, true},
      {"tone.flac", "sox '" + wav + "' '" + dir.file("tone.flac") + "'", 22050, true},
      {"tone.ogg", "sox '" + wav + "' '" + dir.file("tone.ogg") + "'", 22050, false},
      {"tone.mp3", "ffmpeg -y -i '" + wav + "' -c:a libmp3lame '" + dir.file("tone.mp3") + "'",
       22050, false},
      {"tone.opus",
       "ffmpeg -y -i '" + wav + "' -ar 48000 -c:a libopus '" + dir.file("tone.opus") + "'", 48000,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The WAV case has no command, because makesound already wrote that file.
    if (!c.make.empty()) {
      ASSERT_TRUE(test::run(c.make));
    }
    Handle h = streamcreatefile(dir.file(c.name), decodeonly);
    ASSERT_NE(h, 0u) << lasterror();
    auto info = channelgetinfo(h);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->freq, static_cast<std::uint32_t>(c.rate));
    EXPECT_EQ(info->chans, 1u);
    // The reported flags are exactly the flags the stream was created with.
    EXPECT_EQ(info->flags, decodeonly);
    std::int64_t length = channelgetlength(h, posbyte);
    if (c.exactlength) {
      EXPECT_EQ(length, 44100);
    } else {
      EXPECT_NEAR(channelbytes2seconds(h, length), 1.0, 0.08);
    }
    EXPECT_EQ(channelisactive(h), playing);
    auto samples = readall(h);
    // All the data read back must add up to the reported byte length, at 2 bytes per sample.
    EXPECT_EQ(static_cast<std::int64_t>(samples.size()) * 2, length);
    EXPECT_NEAR(samplefrequency(samples, c.rate), 441.0, 2.0);
    // Reading to the end leaves the channel stopped, and it is freed so the next case starts
    // without it.
    EXPECT_EQ(channelisactive(h), stopped);
    EXPECT_TRUE(channelfree(h));
  }
}

TEST_F(Decoding, ByteAndSecondConversionsFollowTheFormat) {
  std::string wav = test::makesound(dir, "mono.wav", 22050, 1, "0.5 sine 300");
  Handle shortsamples = streamcreatefile(wav, decodeonly);
  Handle floats = streamcreatefile(wav, decodeonly | floatsamples);
  Handle stereo = streamcreatefile(test::makesound(dir, "st.wav", 44100, 2, "0.5 sine 300"),
                                   decodeonly);
  // 8 s × 22050 × 2 bytes = 352800. Float samples take 4 bytes each, which gives 705600. 44100 Hz
  // stereo takes 4 bytes per frame at twice the rate, which gives 1411200.
  EXPECT_EQ(channelseconds2bytes(shortsamples, 8.0), 352800);
  EXPECT_EQ(channelseconds2bytes(floats, 8.0), 705600);
  EXPECT_EQ(channelseconds2bytes(stereo, 8.0), 1411200);
  EXPECT_EQ(channelseconds2bytes(shortsamples, 0.1), 4410);  // whole frames, no rounding down to 4408
  EXPECT_DOUBLE_EQ(channelbytes2seconds(shortsamples, 22050), 0.5);
  EXPECT_DOUBLE_EQ(channelbytes2seconds(floats, 22050), 0.25);
  // The float stream's length is doubled: 0.5 s × 22050 × 4 = 44100 bytes.
  EXPECT_EQ(channelgetlength(floats, posbyte), 44100);
  // Handle 0 names no channel, so the conversion gives -1.
  EXPECT_EQ(channelseconds2bytes(0, 1.0), -1);
}

TEST_F(Decoding, TheReadReachingTheEndStopsTheChannel) {
  // 500 frames of mono: a 4096-byte request gets the last 1000 bytes.
  Handle h = streamcreatefile(test::makesound(dir, "s.wav", 22050, 1, "500s sine 300"), decodeonly);
  ASSERT_NE(h, 0u) << lasterror();
  std::vector<char> buf(4096);
  EXPECT_EQ(channelgetdata(h, buf.data(), 4096), 1000);
  EXPECT_EQ(channelisactive(h), stopped);
  // Once the channel is stopped, a read gives -1 rather than 0.
  EXPECT_EQ(channelgetdata(h, buf.data(), 4096), -1);
  // A rewind makes it readable again; a stop ends reading until the next rewind.
  EXPECT_TRUE(channelsetposition(h, 0, posbyte));
  EXPECT_EQ(channelisactive(h), playing);
  EXPECT_EQ(channelgetdata(h, buf.data(), 400), 400);
  EXPECT_EQ(channelgetposition(h, posbyte), 400);
  EXPECT_TRUE(channelstop(h));
  EXPECT_EQ(channelgetdata(h, buf.data(), 400), -1);
  // After a stop, seeking to byte 600 makes the channel readable again, and the next read gets the
  // 400 bytes left of the 1000.
  EXPECT_TRUE(channelsetposition(h, 600, posbyte));
  EXPECT_EQ(channelgetdata(h, buf.data(), 4096), 400);
  // With the loop flag the data wraps to the start and never ends.
  EXPECT_TRUE(channelsetposition(h, 0, posbyte));
  EXPECT_EQ(channelflags(h, loop, loop) & loop, loop);
  // Three full requests of 4096 bytes are far more than the 1000 bytes of data, so each one
  // succeeds only because the data wraps.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(channelgetdata(h, buf.data(), 4096), 4096);
  EXPECT_EQ(channelisactive(h), playing);
  EXPECT_FALSE(channelplay(h, true)) << "decode channels are never played";
}

TEST_F(Decoding, FilesThatAreNoSoundGiveHandleZeroAndAReason) {
  std::ofstream(dir.file("empty.wav")).close();
  std::ofstream(dir.file("text.wav")) << "this is not a sound file at all, just some words\n";
  std::string good = test::makesound(dir, "good.wav", 22050, 1, "0.2 sine 300");
  {  // a WAV cut inside its header
    std::ifstream in(good, std::ios::binary);
    std::vector<char> head(30);
    in.read(head.data(), 30);
    std::ofstream(dir.file("cut.wav"), std::ios::binary).write(head.data(), 30);
  }
  // missing.wav is never written, so it covers a file that does not exist. Each failure, for a
  // stream and for a module, must leave a reason in lasterror.
  for (const char* name : {"missing.wav", "empty.wav", "text.wav", "cut.wav"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(streamcreatefile(dir.file(name), decodeonly), 0u);
    EXPECT_FALSE(lasterror().empty());
    EXPECT_EQ(musicload(dir.file(name), loop), 0u);
    EXPECT_FALSE(lasterror().empty());
  }
  EXPECT_EQ(musicload(good, loop), 0u) << "a WAV file is no module";
  // Freeing handle 0 fails.
  EXPECT_FALSE(channelfree(0));
}

// This test uses no fixture because it calls init and shutdown itself.
TEST(AudioEngine, NothingIsMadeBeforeInitOrAfterShutdown) {
  test::ScratchFolder dir;
  std::string wav = test::makesound(dir, "a.wav", 22050, 1, "0.1 sine 300");
  // Before init, creating a stream gives handle 0.
  EXPECT_EQ(streamcreatefile(wav, decodeonly), 0u);
  ASSERT_TRUE(init(Output::buffer));
  EXPECT_FALSE(init(Output::buffer)) << "a second init is refused";
  Handle h = streamcreatefile(wav, decodeonly);
  EXPECT_NE(h, 0u);
  shutdown();
  // After shutdown, the handle made before it reports stopped and can no longer be freed.
  EXPECT_EQ(channelisactive(h), stopped);
  EXPECT_FALSE(channelfree(h)) << "shutdown released every channel";
  // Rendering fails once the engine is shut down.
  EXPECT_FALSE(render(nullptr, 0));
}

}  // namespace
}  // namespace qv
