// The start-up in a scratch home: folders from the cleaned title, the run
// signal, the save-slot file, the file checks, the configuration, and that an
// end before play leaves nothing behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "gamedata/folders.h"
#include "gameloop/instancecheck.h"
#include "host/hostfixture.h"
#include "host/shutdown.h"
#include "host/startup.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::readfile;
using test::writefile;

// Each test runs a headless start from a scratch root and the fixture's data folder. TearDown
// releases the instance lock a successful start leaves held, before the base fixture resets the
// variables and the system services, so each test begins without it.
class StartupTest : public test::HostTest {
 protected:
  StartOutcome start(bool devmode = false) {
    StartOptions o;
    o.exepath = root.path();
    o.datapath = data;
    o.devmode = devmode;
    o.headless = true;
    // Headless runs keep a window even when config.cfg asks for full screen, as the second half of
    // ConfigurationAndDevMode checks.
    return formcreate(win, o);
  }
  void TearDown() override {
    gameinstancelock().release();
    HostTest::TearDown();
  }
  ManualClock clock;
  MainWindow win{clock};
};

// The title's ':' and '*' are dropped to make "ABC", which names both the saves folder under
// Documents and the work folder under XDG_RUNTIME_DIR; hv() keeps the title as written.
TEST_F(StartupTest, FoldersFromTheCleanedTitle) {
  writegame("A:B*C\r\n400\r\n640\r\n");
  ASSERT_EQ(start(), StartOutcome::run);
  EXPECT_EQ(hv().title, "A:B*C");
  EXPECT_EQ(mv.gametitle, "ABC");
  EXPECT_EQ(mv.userpath, documents() + "/ABC");
  EXPECT_EQ(mv.temppath, root / "run/ABC");
  EXPECT_TRUE(fs::is_directory(mv.temppath));
  EXPECT_TRUE(gameinstancelock().held());
  EXPECT_TRUE(fs::is_regular_file(documents() + "/ichlaufe.txt"));
  // A new saves.ini lists ten slots, save1 to save10, each line ending in CRLF.
  EXPECT_EQ(readfile(mv.userpath + "/saves/saves.ini"),
            "save1\r\nsave2\r\nsave3\r\nsave4\r\nsave5\r\nsave6\r\nsave7\r\nsave8\r\nsave9\r\n"
            "save10\r\n");
  EXPECT_EQ(mv.screenheight, 400);
  EXPECT_EQ(mv.screenwidth, 640);
  EXPECT_FALSE(mv.widescreen);
  EXPECT_EQ(currentfolder(), mv.userpath);
  EXPECT_TRUE(os.messages.empty());
}

// Files left in the work folder are deleted but its folders stay, and a saves.ini already there is
// not rewritten.
TEST_F(StartupTest, WorkFolderIsEmptiedOfFilesAndSavesIniKept) {
  writegame();
  fs::create_directories(root / "run/Test Game/fonts");
  writefile(root / "run/Test Game/old.png", "x");
  fs::create_directories(documents() + "/Test Game/saves");
  writefile(documents() + "/Test Game/saves/saves.ini", "mine\r\n");
  ASSERT_EQ(start(), StartOutcome::run);
  EXPECT_EQ(test::names(mv.temppath), (std::set<std::string>{"fonts"}));
  EXPECT_EQ(readfile(documents() + "/Test Game/saves/saves.ini"), "mine\r\n");
}

// With no config.cfg, dev mode picks window mode 1, so the client is the game's 320 pixels wide at
// a multiple of 1.
TEST_F(StartupTest, ConfigurationAndDevMode) {
  writegame();
  ASSERT_EQ(start(true), StartOutcome::run);
  EXPECT_TRUE(mv.developermode);
  EXPECT_EQ(mv.windowmode, 1);
  EXPECT_EQ(hv().geometry.clientwidth, 320);
  EXPECT_EQ(hv().providerid, provideropengl);

  // Headless runs draw a window even when the configuration asks for full screen.
  gameinstancelock().release();
  resetmainvars();
  writefile(documents() + "/Test Game/config.cfg",
            "Screenmode = 0\r\nV-Sync = 1\r\nDevice = 7\r\n");
  ASSERT_EQ(start(), StartOutcome::run);
  EXPECT_EQ(mv.windowmode, 1);
  EXPECT_TRUE(hv().vsync);
  EXPECT_EQ(hv().providerid, 0u);
  EXPECT_EQ(mv.viewport, (TRect{0, 0, 320, 200}));
}

// Each failure gives exactly one message, and the Documents folder is never created.
TEST_F(StartupTest, NoGameOrNoTitleIsAnErrorThatLeavesNothing) {
  fs::remove_all(data);
  EXPECT_EQ(start(), StartOutcome::failed);
  ASSERT_EQ(os.messages.size(), 1u);
  EXPECT_NE(os.messages[0].text.find("there is no such folder"), std::string::npos) << os.messages[0].text;
  os.messages.clear();
  fs::create_directories(data);
  EXPECT_EQ(start(), StartOutcome::failed);
  ASSERT_EQ(os.messages.size(), 1u);
  EXPECT_NE(os.messages[0].text.find("no game here (game.nfo could not be found)"), std::string::npos)
      << os.messages[0].text;
  EXPECT_FALSE(fs::exists(documents()));

  // These titles leave no usable folder name, so the start fails before it writes the run signal
  // or takes the lock.
  for (const char* title : {"*:?", ". .."}) {
    os.messages.clear();
    writegame(std::string(title) + "\r\n200\r\n320\r\n");
    EXPECT_EQ(start(), StartOutcome::failed);
    ASSERT_EQ(os.messages.size(), 1u);
    EXPECT_EQ(os.messages[0].kind, MessageKind::error);
    EXPECT_NE(os.messages[0].text.find("names no folder for the saves"), std::string::npos);
    EXPECT_FALSE(fs::exists(documents() + "/ichlaufe.txt"));
    EXPECT_FALSE(gameinstancelock().held());
  }
}

// Every missing file is reported, in this order, before the start fails, and none of the folders,
// the signal or the lock is left behind.
TEST_F(StartupTest, MissingFilesAreEachReportedThenTheRunEnds) {
  writegame();
  fs::remove(data + "/game.dat");
  fs::remove(data + "/hole.png");
  fs::remove(data + "/gfx.dat");
  EXPECT_EQ(start(), StartOutcome::failed);
  // Each message names the file where it was looked for.
  EXPECT_EQ(os.texts(), (std::vector<std::string>{data + "/game.dat could not be found!",
                                                  data + "/hole.png could not be found!",
                                                  data + "/gfx.dat could not be found!"}));
  EXPECT_EQ(os.messages[0].kind, MessageKind::error);
  EXPECT_FALSE(fs::exists(documents() + "/ichlaufe.txt"));
  EXPECT_FALSE(fs::exists(root / "run/Test Game"));
  EXPECT_FALSE(gameinstancelock().held());
}

// A bad game.nfo height and a bad config.cfg number each fail the start with a single message that
// names the value.
TEST_F(StartupTest, BadNumbersAreOneErrorAndNothingStaysBehind) {
  writegame("Test Game\r\n0\r\n320\r\n");
  EXPECT_EQ(start(), StartOutcome::failed);
  ASSERT_EQ(os.messages.size(), 1u);
  EXPECT_NE(os.messages[0].text.find("game height"), std::string::npos);

  os.messages.clear();
  writegame();
  fs::create_directories(documents() + "/Test Game");
  writefile(documents() + "/Test Game/config.cfg", "Screenmode = two\r\n");
  EXPECT_EQ(start(), StartOutcome::failed);
  ASSERT_EQ(os.messages.size(), 1u);
  EXPECT_NE(os.messages[0].text.find("Screenmode \"two\" is not a whole number"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(documents() + "/ichlaufe.txt"));
  EXPECT_FALSE(fs::exists(root / "run/Test Game"));
  EXPECT_FALSE(gameinstancelock().held());
}

// Another holder of the lock on the same title makes the start stop before it empties the work
// folder or touches the run signal, so the first copy's files survive.
TEST_F(StartupTest, SecondCopySaysSoAndLeavesTheFirstAlone) {
  writegame();
  // The first copy: its lock, its work folder with a file, its run signal.
  InstanceLock first;
  std::string why;
  ASSERT_EQ(first.acquire("Test Game", why), InstanceLock::Result::taken) << why;
  fs::create_directories(root / "run/Test Game");
  writefile(root / "run/Test Game/extracted.png", "x");
  fs::create_directories(documents());
  writefile(documents() + "/ichlaufe.txt", "");

  EXPECT_EQ(start(), StartOutcome::otherinstance);
  EXPECT_TRUE(fs::exists(root / "run/Test Game/extracted.png"));
  EXPECT_TRUE(fs::exists(documents() + "/ichlaufe.txt"));
  EXPECT_FALSE(gameinstancelock().held());
  EXPECT_EQ(os.texts(), (std::vector<std::string>{"This game is running already."}));
}

// In every loading state both user and game closes are refused and leave the state as it was.
TEST_F(StartupTest, CloseIsRefusedWhileStartingAndHonouredInGame) {
  writegame();
  ASSERT_EQ(start(), StartOutcome::run);
  for (GameState state : {GameState::prepreloading, GameState::preloading, GameState::isloading,
                          GameState::loadingdone}) {
    mv.gamestate = state;
    EXPECT_FALSE(formclose(win, CloseOrigin::user)) << gamestatename(state);
    EXPECT_FALSE(formclose(win, CloseOrigin::game)) << gamestatename(state);
  }
  EXPECT_FALSE(win.closed);
  EXPECT_EQ(mv.gamestate, GameState::loadingdone);

  // A close in game drops the fade to leer, sets the closing state and removes the run signal, but
  // the lock stays until formdestroy.
  mv.gamestate = GameState::ingame;
  mv.fadestate = FadeState::voll;
  EXPECT_TRUE(formclose(win, CloseOrigin::user));
  EXPECT_TRUE(win.closed);
  EXPECT_EQ(mv.gamestate, GameState::closing);
  EXPECT_EQ(mv.fadestate, FadeState::leer);
  EXPECT_FALSE(fs::exists(documents() + "/ichlaufe.txt"));
  EXPECT_TRUE(gameinstancelock().held());  // until the window is destroyed
}

// Each of these origins, or a game marked refused, is honoured even while loading, on a fresh
// window per case.
TEST_F(StartupTest, CloseHonouredForARefusedGameAFailedDeviceASecondCopy) {
  struct Case {
    bool refused;
    CloseOrigin origin;
  } cases[] = {
      {true, CloseOrigin::game}, {false, CloseOrigin::devicefailed}, {false, CloseOrigin::forced}};
  for (const Case& c : cases) {
    ManualClock c2;
    MainWindow w{c2};
    mv.gamestate = GameState::isloading;
    mv.gamerefused = c.refused;
    EXPECT_TRUE(formclose(w, c.origin));
  }
}

TEST_F(StartupTest, DestroyRemovesTheWorkFolderThenTheLock) {
  writegame();
  ASSERT_EQ(start(), StartOutcome::run);
  // The lock's path is read while it is held, so the file can be checked after destroy.
  const std::string lockfile = gameinstancelock().path();
  for (const char* sub : {"fonts", "music", "ani", "deeper/still"}) {
    fs::create_directories(mv.temppath + "/" + sub);
    writefile(mv.temppath + "/" + sub + "/file", "x");
  }
  writefile(mv.temppath + "/top.ogg", "x");
  mv.gamestate = GameState::ingame;
  ASSERT_TRUE(formclose(win, CloseOrigin::user));
  // Destroy removes the work folder with all its nested folders and files, then releases the lock
  // and deletes its file.
  formdestroy(win);
  EXPECT_FALSE(fs::exists(mv.temppath));
  EXPECT_FALSE(gameinstancelock().held());
  EXPECT_FALSE(fs::exists(lockfile));
}

}  // namespace
}  // namespace qv
