// A bomb among the pieces of music (20 MB of zeros): music is optional, so the
// player refuses that piece by name and plays the game on without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/builtgame.h"
#include "support/playerrun.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

TEST(MusicBomb, TheBombIsRefusedAndTheGamePlaysOn) {
  test::ScratchFolder source;
  fs::copy(test::fixturepath("minimal"), source.path(), fs::copy_options::recursive);
  {
    std::ofstream out(source / "music/bomb.ogg", std::ios::binary);
    const std::string zeros(1 << 20, '\0');
    for (int i = 0; i < 20; ++i) out << zeros;
  }
  test::ScratchFolder built;
  const auto b = test::runprogram({test::gamebuilderpath(), source.path(), (built / "data").string()});
  ASSERT_EQ(b.status, 0) << b.output;
  test::playerfolders(built.path());
  const auto r = test::runprogram({test::playerpath(), "--data", (built / "data").string(),
                                   "--headless", "--ticks", "100", "--log", "-"});
  EXPECT_EQ(r.status, 0) << r.output.substr(0, 4000);
  EXPECT_NE(r.output.find("music.dat: bomb.ogg: refused, compressed more than 200 to 1 (the limit); the game "
                          "plays on without it"),
            std::string::npos)
      << r.output.substr(0, 4000);
  EXPECT_NE(r.output.find("Room loaded \"hall\"."), std::string::npos) << r.output.substr(0, 4000);
}

}  // namespace
}  // namespace qv
