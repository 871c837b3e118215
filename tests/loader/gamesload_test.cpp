// The fixture game built by the game builder, loaded through its real
// password-protected archives (the demo has its own tests in tests/demo).
#include <filesystem>

#include "gameloop/readgamedat.h"
#include "loadertest.h"
#include "platform/audio.h"
#include "platform/zip.h"
#include "support/builtgame.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Skips itself when the game builder is absent. It records each loading-progress call and each
// error dialog so the test can count stages and show the first error.
class GamesLoadTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    if (!fs::exists(test::gamebuilderpath())) GTEST_SKIP() << "no game builder in this build";
    // Copies mv.loadingtext at each progress call, so stages holds one entry per call; FixtureGame
    // expects 17.
    host.onloadingprogress = [this](int) { stages.push_back(mv.loadingtext); };
    host.onerrordialog = [this](const std::string& s) { errors.push_back(s); };
    // The zip state is reset before and after each test, so a password set while loading this game
    // does not reach other tests.
    zipmaster().reset();
    // Audio uses buffer output here; TearDown shuts it down before resetting the zip state.
    audio::init(audio::Output::buffer);
  }
  void TearDown() override {
    audio::shutdown();
    zipmaster().reset();
    LoaderTest::TearDown();
  }
  // Builds source into a scratch folder and loads it at the game's size.
  bool load(const std::string& source, int width, int height) {
    // Runs the builder with the key file on the fixture source, writing into the scratch data
    // folder. A nonzero status is reported with the builder's output, but loading still goes on.
    auto built = test::runprogram({test::gamebuilderpath(), "--key", test::passlinekeypath(), source,
                                   (scratch / "data").string()});
    EXPECT_EQ(built.status, 0) << built.output;
    fs::create_directories(scratch / "work");
    fs::create_directories(scratch / "user/saves");
    // The executable path is the scratch root, which holds the data folder the builder just wrote.
    mv.exepath = scratch.path();
    mv.temppath = (scratch / "work").string();
    mv.userpath = (scratch / "user").string();
    mv.screenwidth = width;
    mv.screenheight = height;
    return readgamedat();
  }
  test::ScratchFolder scratch;
  StringList stages, errors;
};

TEST_F(GamesLoadTest, FixtureGame) {
  // On failure, prints the first error dialog text, if there was one.
  ASSERT_TRUE(load(test::fixturepath("minimal"), 320, 200)) << (errors.empty() ? "" : errors[0]);
  EXPECT_EQ(stages.size(), 17u);
  const std::string b = "\xA6";
  EXPECT_EQ(messages, (StringList{b + "Game.dat opened.. Fileversion : 3.4.", b + "All Game Data read :",
                                  b + "   2 Rooms.", b + "   1 Characters.", b + "   1 Items.",
                                  b + "   1 Objects.", b + "   2 Scripts.", b + "Game saved to slot 99.",
                                  b + "Gamefonts loaded (1).", b + "Starting first cutscene...",
                                  b + "...................................."}));
  EXPECT_EQ(mv.langs[1].name, "Deutsch");
  EXPECT_EQ(mv.originlang.speech[1], "A small brass key.");
  EXPECT_TRUE(zipmaster().haspassword());
  EXPECT_GT(mv.gamefonts[1].bmpcount, 0);
  EXPECT_TRUE(mv.roomchars[1].walksound_on);
}

}  // namespace
}  // namespace qv
