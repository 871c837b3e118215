// The fixture game built by the game builder and run headless through the real
// loader from the start-up to "ingame" and through its first cutscene: two runs
// with the same seed leave the same save file, byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "gamedata/closerequest.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/savegames.h"
#include "gameloop/instancecheck.h"
#include "support/testhost.h"
#include "gameloop/readgamedat.h"
#include "gameloop/tickdriver.h"
#include "media/timerspeed.h"
#include "platform/audio.h"
#include "platform/zip.h"
#include "support/builtgame.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

class FixtureGameRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { game = new test::BuiltGame("minimal"); }
  static void TearDownTestSuite() {
    delete game;
    game = nullptr;
  }

  void SetUp() override {
    if (!fs::exists(test::gamebuilderpath())) GTEST_SKIP() << "no game builder in this build";
    ASSERT_TRUE(game->ok()) << game->result().output;
    audio::init(audio::Output::buffer);
  }
  void TearDown() override {
    gameinstancelock().release();
    zipmaster().reset();
    setlogsink(nullptr);
    audio::shutdown();
  }

  struct Run {
    std::string save;      // the file saved to slot 1 at the end
    StringList messages;   // the message list of the whole run
    std::string room;      // the room shown at the end
    bool closed = false;
  };

  // One run from a fresh start with its own work and user folders.
  static Run play(unsigned seed) {
    Run out;
    test::ScratchFolder folders;
    fs::create_directories(folders / "work");
    fs::create_directories(folders / "user/saves");
    resetmainvars();
    takecloserequest();
    test::TestHost host;
    host.onerrordialog = [&out](const std::string& s) { out.messages.push_back("dialog: " + s); };
    zipmaster().reset();
    settimerspeed(50);
    setlogsink([&out](const std::string& s) { out.messages.push_back(s); });
    mv.exepath = game->data().parent_path().string();
    mv.temppath = (folders / "work").string();
    mv.userpath = (folders / "user").string();
    mv.screenwidth = 320;
    mv.screenheight = 200;
    mv.gametitle = "qvtest-fixturerun-" + std::to_string(::getpid());
    mv.gamestate = GameState::prepreloading;
    {
      TickDriver run(seed);
      EXPECT_TRUE(run.rununtil([] { return mv.gamestate == GameState::ingame; }, 200)) << gamestatename(mv.gamestate);
      EXPECT_TRUE(mv.cutmode.incutscene);
      EXPECT_EQ(mv.cutmode.name_of_scene, "intro");
      EXPECT_TRUE(run.rununtil([] { return !mv.cutmode.incutscene; }, 50 * 60)) << "the intro is still running";
      run.runticks(20);
      out.closed = run.closed();
    }
    gameinstancelock().release();
    if (mv.currentroom > 0) out.room = mv.rooms[mv.currentroom].name;
    EXPECT_TRUE(savegame(1));
    out.save = test::readfile(folders / "user/saves" / savefilename(1));
    setlogsink(nullptr);
    return out;
  }

  static inline test::BuiltGame* game = nullptr;
};

TEST_F(FixtureGameRun, SameSeedSameSaveFile) {
  const Run first = play(7);
  EXPECT_FALSE(first.closed);
  for (const std::string& line : first.messages) EXPECT_EQ(line.find("dialog: "), std::string::npos) << line;
  EXPECT_EQ(first.room, "hall");
  // The intro's last statement ran: the bool starts false in the game data.
  EXPECT_NE(first.save.find("\r\nb;dooropen;-1\r\n"), std::string::npos) << first.save;
  const Run second = play(7);
  EXPECT_EQ(second.messages, first.messages);
  EXPECT_EQ(second.save, first.save);
}

}  // namespace
}  // namespace qv
