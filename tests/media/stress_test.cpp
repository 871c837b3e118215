// Channels freed and loaded again while a mixing thread renders them: under
// the sanitizers a handle freed under the mixer, or a padding counter
// changed beside it, shows as a fault here.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "media/dsppresets.h"
#include "media/mediatest.h"
#include "media/soundrings.h"
#include "media/walksounds.h"

namespace qv {
namespace {

using test::SoundFixture;
using Stress = SoundFixture;

TEST_F(Stress, ReloadingWhileTheMixerRunsIsSafe) {
  addsound("a", "wav", 22050, "0.05 sine 300");
  addsound("b", "wav", 44100, "0.03 square 500");
  mv.dsps[1].typ = 1;
  mv.dsps[2].typ = 2;
  mv.dsps[2].werte[10] = 0.01f;
  std::atomic<bool> done{false};
  std::atomic<long> blocks{0};
  std::thread mixer([&] {
    std::vector<float> out(256 * 2);
    while (!done) {
      audio::render(out.data(), 256);
      ++blocks;
      // A device leaves the lock free between its blocks; so does this mixer.
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  });
  Rroomchar rc;
  for (int i = 0; i < 400; ++i) {
    const char* name = i % 3 ? "a" : "b";
    int speaknum = i % 4 == 0 ? -1 : i % 4 == 1 ? 0 : 30;
    int slot = loadsound(name, speaknum);
    ASSERT_NE(slot, 0);
    Cardinal& stream = speaknum == -1 ? mv.soundstreams[slot]
                       : speaknum == 0 ? mv.speechstreams[slot]
                                       : mv.loopstreams[slot];
    Cardinal& decode = speaknum == -1 ? mv.sounddecodes[slot]
                       : speaknum == 0 ? mv.speechdecodes[slot]
                                       : mv.loopdecodes[slot];
    Cardinal& fx = speaknum == -1 ? mv.soundfx[slot] : speaknum == 0 ? mv.speechfx[slot] : mv.loopfx[slot];
    audio::channelsetposition(decode, 0, audio::posbyte);
    resetpadding(stream);
    setchanneleffect(stream, fx, 1 + i % 2);
    if (speaknum == 30) audio::channelflags(decode, audio::loop, audio::loop);
    audio::channelplay(stream, true);
    if (i % 7 == 0) audio::channelstop(decode);
    if (i % 5 == 0) {
      ASSERT_TRUE(openwalksound(rc, dir.file(std::string(name) + ".wav")));
      startwalksound(rc);
    }
    if (i % 5 == 2) stopwalksound(rc);
    if (i % 50 == 0) std::this_thread::yield();
  }
  // Let the mixer run through the last of them before stopping it.
  long seen = blocks;
  while (blocks < seen + 50) std::this_thread::yield();
  done = true;
  mixer.join();
  EXPECT_GT(blocks, 50);
}

}  // namespace
}  // namespace qv
