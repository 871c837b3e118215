// The silent output runs a mixing thread of its own: procedure streams are
// fed there, pausing holds them, and shutdown waits for the thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/audiotest.h"

namespace qv {
namespace {

using namespace audio;

std::atomic<int> calls{0};
// The calls of a stream exempt from the pause: the mixing passes that ran.
std::atomic<int> passes{0};
std::atomic<bool> inside{false};
std::atomic<std::thread::id> caller;

// Counts its calls in the counter it is given.
std::uint32_t counting(Handle, void* buffer, std::uint32_t length, void* counter) {
  inside = true;
  caller = std::this_thread::get_id();
  ++*static_cast<std::atomic<int>*>(counter);
  std::fill_n(static_cast<char*>(buffer), length, 0);
  inside = false;
  return length;
}

// Waits until `done` holds, for at most a generous while: the mixing thread
// runs at its own pace, however slow a loaded machine makes it.
template <class F>
bool eventually(F done) {
  for (int i = 0; i < 3000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return done();
}

// Until `n` more whole mixing passes have run.
bool passesrun(int n) {
  const int from = passes;
  return eventually([&] { return passes >= from + n; });
}

TEST(SilentOutput, FeedsStreamsOnItsOwnThreadUntilPausedOrShutDown) {
  ASSERT_TRUE(init(Output::none)) << lasterror();
  calls = 0;
  passes = 0;
  Handle h = streamcreate(22050, 2, 0, &counting, &calls);
  Handle clock = streamcreate(22050, 2, pauseexempt, &counting, &passes);
  ASSERT_TRUE(channelplay(h, true));
  ASSERT_TRUE(channelplay(clock, true));
  EXPECT_TRUE(eventually([] { return calls > 2; }));
  EXPECT_NE(caller.load(), std::this_thread::get_id());
  float buf[2];
  EXPECT_FALSE(render(buf, 1)) << "rendering is for the buffer output only";

  ASSERT_TRUE(pause());
  // A pass under way when the pause came may finish; two passes later every
  // pass has begun after it, and from then on the held stream is not fed.
  ASSERT_TRUE(passesrun(2));
  int held = calls;
  ASSERT_TRUE(passesrun(3));
  EXPECT_EQ(calls, held) << "nothing but the exempt stream is mixed while paused";
  ASSERT_TRUE(start());
  EXPECT_TRUE(eventually([&] { return calls > held; }));
  shutdown();
  EXPECT_FALSE(inside) << "shutdown returned while the mixing thread was in a stream";
}

}  // namespace
}  // namespace qv
