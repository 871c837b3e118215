// The FFmpeg module: in memory only while something holds it, and a player
// without it plays on with the reason in its log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ffmpegmodule.h"
#include "support/builtgame.h"
#include "support/playerrun.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

bool ffmpegmapped() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("libavcodec") != std::string::npos) return true;
  return false;
}

TEST(FfmpegModule, StaysLoadedWhileADecoderOrPointerHoldsItAndNoLonger) {
  ASSERT_FALSE(ffmpegmapped());
  std::string error;
  std::shared_ptr<const FfmpegModule> module = ffmpegmodule(error);
  ASSERT_TRUE(module) << error;
  EXPECT_TRUE(ffmpegmapped());
  video::DecoderHandle decoder = video::newdecoder(error);
  ASSERT_TRUE(decoder) << error;
  module.reset();
  EXPECT_TRUE(ffmpegmapped());
  // A reset handle keeps its deleter: the module must go all the same.
  decoder.reset();
  EXPECT_FALSE(ffmpegmapped());

  // Loaded again on the next use.
  decoder = video::newdecoder(error);
  ASSERT_TRUE(decoder) << error;
  std::string why;
  EXPECT_FALSE(decoder->open("/nonexistent/film.mp4", why));
  EXPECT_FALSE(why.empty());
  decoder.reset();
  EXPECT_FALSE(ffmpegmapped());
}

TEST(FfmpegModule, APlayerWithoutItLogsWhyTheVideoIsNotPlayedAndGoesOn) {
  test::BuiltGame game("containers");
  ASSERT_TRUE(game.ok()) << game.result().output;
  const fs::path out = game.folder().path();
  // The player as it would be installed without the module: a link to the
  // binary in a folder of its own, with its settings files.
  const fs::path bare = out / "bare";
  fs::create_directories(bare);
  fs::create_hard_link(test::playerpath(), bare / "player");
  for (const char* name : {"passline.cfg", "limits.cfg"})
    fs::copy_file(fs::path(TEST_BINARY_DIR "/..") / name, bare / name);
  test::playerfolders(out);
  const auto r = test::runprogram({(bare / "player").string(), "--data", game.data().string(),
                                   "--headless", "--ticks", "100", "--log", "-"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("not played: the FFmpeg module (ffmpegmodule.so) is not installed "
                          "beside the player"),
            std::string::npos)
      << r.output;
}

}  // namespace
}  // namespace qv
