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
std::thread::id caller;

std::uint32_t counting(Handle, void* buffer, std::uint32_t length, void*) {
  caller = std::this_thread::get_id();
  ++calls;
  std::fill_n(static_cast<char*>(buffer), length, 0);
  return length;
}

// Waits until `done` holds, for at most a generous while.
template <class F>
bool eventually(F done) {
  for (int i = 0; i < 500 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return done();
}

TEST(SilentOutput, FeedsStreamsOnItsOwnThreadUntilPausedOrShutDown) {
  ASSERT_TRUE(init(Output::none)) << lasterror();
  calls = 0;
  Handle h = streamcreate(22050, 2, 0, &counting, nullptr);
  ASSERT_TRUE(channelplay(h, true));
  EXPECT_TRUE(eventually([] { return calls > 2; }));
  EXPECT_NE(caller, std::this_thread::get_id());
  float buf[2];
  EXPECT_FALSE(render(buf, 1)) << "rendering is for the buffer output only";

  ASSERT_TRUE(pause());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // a block under way ends
  int held = calls;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(calls, held) << "nothing is mixed while paused";
  ASSERT_TRUE(start());
  EXPECT_TRUE(eventually([&] { return calls > held; }));
  shutdown();
  held = calls;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(calls, held);
}

}  // namespace
}  // namespace qv
