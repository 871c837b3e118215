// Module music: a four-channel module written here plays, loops while its
// loop flag is set, ends without it, and starts at a chosen order.
#include <gtest/gtest.h>

#include <fstream>

#include "support/audiotest.h"

namespace qv {
namespace {

using namespace audio;

class Modules : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(init(Output::buffer)) << lasterror(); }
  void TearDown() override { shutdown(); }
  test::ScratchFolder dir;
};

TEST_F(Modules, AModulePlaysAndLoopsWhileItsFlagIsSet) {
  Handle m = musicload(test::writemodule(dir, 1), loop);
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
  Handle m = musicload(test::writemodule(dir, 3), 0);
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
