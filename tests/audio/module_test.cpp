// Module music: a four-channel module written here plays, loops while its
// loop flag is set, ends without it, and starts at a chosen order.
#include <gtest/gtest.h>

#include <fstream>

#include "support/audiotest.h"

namespace qv {
namespace {

using namespace audio;

// A "M.K." module of `orders` orders of one pattern: a looped square-wave
// sample struck on row 0 at speed 1, and a pattern break on row 15, so each
// order lasts 16 ticks of 20 ms.
std::string writemodule(const test::TempFolder& dir, int orders) {
  std::string m(20, '\0');  // title
  const int samplewords = 16;
  for (int s = 0; s < 31; ++s) {
    std::string rec(30, '\0');
    if (s == 0) {
      rec[22] = 0, rec[23] = samplewords;  // length in words, big-endian
      rec[25] = 64;                        // volume
      rec[28] = 0, rec[29] = samplewords;  // loop over the whole sample
    }
    m += rec;
  }
  m += static_cast<char>(orders);
  m += static_cast<char>(127);
  m += std::string(128, '\0');  // every order plays pattern 0
  m += "M.K.";
  std::string pattern(64 * 4 * 4, '\0');
  auto cell = [&](int row, int chan) { return &pattern[(row * 4 + chan) * 4]; };
  const int period = 428;
  char* c = cell(0, 0);
  c[0] = static_cast<char>((period >> 8) & 0x0F);  // sample 1: high nibble 0
  c[1] = static_cast<char>(period & 0xFF);
  c[2] = static_cast<char>(0x10 | 0x0F);  // sample 1 low nibble, effect F (speed)
  c[3] = 1;
  c = cell(15, 1);
  c[2] = 0x0D;  // pattern break
  m += pattern;
  for (int i = 0; i < samplewords * 2; ++i) m += static_cast<char>(i < samplewords ? 100 : -100);
  std::string path = dir.file("tiny.mod");
  std::ofstream(path, std::ios::binary) << m;
  return path;
}

class Modules : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(init(Output::buffer)) << lasterror(); }
  void TearDown() override { shutdown(); }
  test::TempFolder dir;
};

TEST_F(Modules, AModulePlaysAndLoopsWhileItsFlagIsSet) {
  Handle m = musicload(writemodule(dir, 1), loop);
  ASSERT_NE(m, 0u) << lasterror();
  auto info = channelgetinfo(m);
  EXPECT_EQ(info->freq, 44100u);
  EXPECT_EQ(info->chans, 2u);
  EXPECT_NEAR(channelbytes2seconds(m, channelgetlength(m, posbyte)), 0.32, 0.03);
  ASSERT_TRUE(channelplay(m, true));
  auto out = test::render(1.0);
  EXPECT_GT(test::rms(out, 0.0, 0.3), 0.01);
  EXPECT_GT(test::rms(out, 0.7, 1.0), 0.01) << "still sounding after three passes";
  EXPECT_EQ(channelisactive(m), playing);

  EXPECT_EQ(channelflags(m, 0, loop) & loop, 0u);
  out = test::render(1.0);
  EXPECT_LT(test::rms(out, 0.5, 1.0), 1e-4);
  EXPECT_EQ(channelisactive(m), stopped);
}

TEST_F(Modules, WithoutTheLoopFlagAModuleEndsAndCanStartAtAnOrder) {
  Handle m = musicload(writemodule(dir, 3), 0);
  ASSERT_NE(m, 0u) << lasterror();
  EXPECT_EQ(channelgetlength(m, posmusicorder), 3);
  // As the music command does it: position, then play with restart.
  ASSERT_TRUE(channelsetposition(m, 2, posmusicorder));  // the last of three orders
  ASSERT_TRUE(channelplay(m, true));
  auto out = test::render(0.8);
  EXPECT_GT(test::rms(out, 0.0, 0.25), 0.01);
  EXPECT_LT(test::rms(out, 0.45, 0.8), 1e-4);
  EXPECT_EQ(channelisactive(m), stopped);
  EXPECT_FALSE(channelsetposition(m, 3, posmusicorder));
  ASSERT_TRUE(channelplay(m, true));  // no position set since: from the start
  EXPECT_GT(test::rms(test::render(0.9), 0.6, 0.9), 0.01);
}

}  // namespace
}  // namespace qv
