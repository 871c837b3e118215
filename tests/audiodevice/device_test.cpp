// The SDL2 device output (SDL's dummy driver under ctest): it opens, its
// callback mixes our channels, and it closes cleanly.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/audio.h"

namespace qv {
namespace {

using namespace audio;

std::atomic<int> calls{0};

std::uint32_t counting(Handle, void* buffer, std::uint32_t length, void*) {
  ++calls;
  std::fill_n(static_cast<char*>(buffer), length, 0);
  return length;
}

TEST(DeviceOutput, TheDeviceCallbackFeedsStreams) {
  if (!init(Output::device)) GTEST_SKIP() << "no audio device: " << lasterror();
  Handle h = streamcreate(44100, 2, floatsamples, &counting, nullptr);
  ASSERT_TRUE(channelplay(h, true));
  for (int i = 0; i < 500 && calls < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GE(calls, 3);
  EXPECT_TRUE(pause());
  EXPECT_TRUE(start());
  shutdown();
  EXPECT_FALSE(initialized());
  ASSERT_TRUE(init(Output::device)) << "the device opens again after shutdown";
  shutdown();
}

}  // namespace
}  // namespace qv
