/*
 * Tests readgamedat end to end against real archives. SetUp makes a fresh tree under the test
 * binary directory and points the exe, temp and user paths of the main variables into it. It also
 * fills the member line lists from the fixtures. build() writes those lists with CRLF endings and
 * packs them with the external zip tool into game.dat, fonts.dat, gfx.dat, sfx.dat and music.dat.
 * The host callbacks record every loading stage and error dialog, so a test can check the loader's
 * progress, console, extracted files and close request. Tests that loop over cases call SetUp
 * again for each one, to start from an empty tree and cleared lists.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "gamedata/closerequest.h"
#include "gamedata/imageregistry.h"
#include "gamedata/savegames.h"
#include "gameloop/readgamedat.h"
#include "loadertest.h"
#include "memberfixtures.h"
#include "platform/zip.h"

namespace qv {
namespace {

namespace fx = fixtures;
namespace fs = std::filesystem;

const char png2x2[] =
    "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02\x08\x06"
    "\x00\x00\x00\x72\xB6\x0D\x24\x00\x00\x00\x0E\x49\x44\x41\x54\x78\x9C\x63\xF8\x0F\x05\x0C\x30\x06\x00\x8F"
    "\x82\x0F\xF1\x3C\xA5\x56\x51\x00\x00\x00\x00\x49\x45\x4E\x44\xAE\x42\x60\x82";

// Binary mode writes the bytes unchanged; the temporary stream flushes and closes at the end of
// the statement.
void writefile(const fs::path& p, std::string_view data) { std::ofstream(p, std::ios::binary) << data; }

void writelines(const fs::path& p, const StringList& lines) {
  std::string s;
  // Every line, the last included, ends in CRLF.
  for (const auto& l : lines) s += l + "\r\n";
  writefile(p, s);
}

// zip -j: members without folders, as the game builder writes them.
void zipfiles(const fs::path& archive, const std::vector<fs::path>& files) {
  // Each path is wrapped in single quotes, so spaces in the build directory survive the shell.
  std::string cmd = "zip -q -j '" + archive.string() + "'";
  for (const auto& f : files) cmd += " '" + f.string() + "'";
  // A nonzero exit status from zip fails the test and prints the command that was run.
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

class ReadGameDatTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    root = fs::path(TEST_BINARY_DIR) / "gamedattest";
    // Clears whatever an earlier run or case left, so each case starts from empty folders.
    fs::remove_all(root);
    for (const char* d : {"src", "exe/data", "work", "user/saves"}) fs::create_directories(root / d);
    mv.exepath = (root / "exe").string();
    mv.temppath = (root / "work").string();
    mv.userpath = (root / "user").string();
    zipmaster().reset();
    stages.clear();
    dialogs.clear();
    // Taking the close request here drops any left by an earlier case, so closeasked sees only
    // this case's.
    takecloserequest();
    // Each stage is recorded as the loading text, a '#' and the stage number, for example
    // "Done!#17".
    host.onloadingprogress = [this](int s) { stages.push_back(mv.loadingtext + "#" + std::to_string(s)); };
    host.onerrordialog = [this](const std::string& s) { dialogs.push_back(s); };

    fx::Settings s = fx::settings();
    s.lines[s.find("Images :") + 1] = "room1";  // image names are looked up lower-cased
    members["game.001"] = s.lines;
    members["game.002"] = fx::elements(fx::join({fx::itemblock("key"), fx::objectblock("door"),
                                                 fx::roomblock("hall"), fx::roomobjblock("door1", "door")}));
    members["game.002"][2] = "room1";  // cursor 1, frame 1: an image of the catalogue
    // The first two lines are skipped headers; the two cutscene headers make "2 Scripts." and make
    // "main" cutscene 2, which the test reads back as mainscript.
    members["game.003"] = {"x", "x", "//Cutscene intro", "say(hi)", "//Cutscene main", "//Room hall", "x"};
    members["game.006"] = {"//Cutscene intro"};
  }
  void TearDown() override {
    zipmaster().reset();
    LoaderTest::TearDown();
  }
  void build() {
    std::vector<fs::path> files;
    for (const auto& [name, lines] : members) {
      writelines(root / "src" / name, lines);
      files.push_back(root / "src" / name);
    }
    zipfiles(root / "exe/data/game.dat", files);
    // Five header values, then one "6;7" width line for each code from 32 to 255, 224 lines in
    // all; charwidths2[65] later reads back the 7.
    StringList metrics = {"1", "8", "10", "16", "14"};
    for (int c = 32; c <= 255; ++c) metrics.push_back("6;7");
    writelines(root / "src/fontdata.001", metrics);
    // sizeof counts the literal's terminating null, which the -1 leaves out.
    writefile(root / "src/font1.pn1", std::string_view(png2x2, sizeof png2x2 - 1));
    // font.001 is itself an archive, packed in turn into fonts.dat.
    zipfiles(root / "src/font.001", {root / "src/fontdata.001", root / "src/font1.pn1"});
    zipfiles(root / "exe/data/fonts.dat", {root / "src/font.001"});
    writefile(root / "src/room1.png", std::string_view(png2x2, sizeof png2x2 - 1));
    zipfiles(root / "exe/data/gfx.dat", {root / "src/room1.png"});
    // The sound and music payloads are only a few bytes; what gets checked is their extraction,
    // not their content.
    writefile(root / "src/step.wav", "RIFF");
    zipfiles(root / "exe/data/sfx.dat", {root / "src/step.wav"});
    writefile(root / "src/Theme.ogg", "OggS");
    zipfiles(root / "exe/data/music.dat", {root / "src/Theme.ogg"});
  }
  fs::path root;
  std::map<std::string, StringList> members;
  StringList stages, dialogs;
  // Whether the loader asked for the window to close.
  static bool closeasked() { return takecloserequest() == CloseKind::normal; }
};

TEST_F(ReadGameDatTest, LoadsThroughTheArchives) {
  // A game height of 200 gives a cell size of 10 and a half cell of 5, as checked below.
  mv.screenheight = 200;
  build();
  ASSERT_TRUE(readgamedat()) << (dialogs.empty() ? "" : dialogs[0]);
  EXPECT_EQ(mv.gamestate, GameState::loadingdone);
  // Seventeen stages, numbered from 1 ("Initializing engine...#1") to 17 ("Done!#17").
  ASSERT_EQ(stages.size(), 17u);
  EXPECT_EQ(stages[0], "Initializing engine...#1");
  EXPECT_EQ(stages[16], "Done!#17");
  // Every console message starts with this same prefix byte.
  const std::string b = "\xA6";
  StringList expected = {b + "Game.dat opened.. Fileversion : 3.4.",
                         b + "All Game Data read :",
                         b + "   1 Rooms.",
                         b + "   0 Characters.",
                         b + "   1 Items.",
                         b + "   1 Objects.",
                         b + "   2 Scripts.",
                         b + "Game saved to slot 99.",
                         b + "Gamefonts loaded (1).",
                         b + "Starting first cutscene...",
                         b + "...................................."};
  EXPECT_EQ(messages, expected);
  EXPECT_EQ(mv.konsole.liste, expected);
  EXPECT_EQ(mv.cellsize, 10);
  EXPECT_DOUBLE_EQ(mv.halfcellsize, 5.0);
  // After a good load the restart save and the music are left in the work folder, but the
  // extracted game members are not, unlike after a refused version.
  EXPECT_TRUE(fs::exists(root / "work/restart.sav"));
  EXPECT_TRUE(fs::exists(root / "work/music/Theme.ogg"));
  EXPECT_FALSE(fs::exists(root / "work/game.001"));
  EXPECT_FALSE(fs::exists(root / "work/game.006"));
  EXPECT_EQ(mv.gamefonts[1].charwidths2[65], 7);
  EXPECT_GE(mv.gamefonts[1].images[1], 0);
  EXPECT_GT(findimage("mou", "room1", false), 0);
  EXPECT_EQ(mv.menumargin, 8);
  EXPECT_EQ(mv.mainscript, 2);
  EXPECT_TRUE(dialogs.empty());
  EXPECT_FALSE(closeasked());

  // The restart point reads back into the same state.
  std::string state = savefiletext();
  mv.gameints[1].name = "changed";
  (void)loadgame(99);
  EXPECT_EQ(messages.back(), "\xA6" "Saveslot 99 loaded.");
  EXPECT_EQ(savefiletext(), state);
}

// Each refused version shows one dialog and a close request and stops after the second stage,
// leaving the extracted members in work and no rooms read.
TEST_F(ReadGameDatTest, RefusedVersionsCloseWithoutReadingOn) {
  for (const char* v : {"3.3", "9.9", "1.0"}) {
    SetUp();
    members["game.001"][0] = std::string(v) + " old";
    build();
    EXPECT_FALSE(readgamedat());
    ASSERT_EQ(dialogs.size(), 1u) << v;
    EXPECT_NE(dialogs[0].find("older version"), std::string::npos);
    EXPECT_TRUE(closeasked());
    EXPECT_TRUE(mv.gamerefused);
    EXPECT_EQ(stages.size(), 2u);
    EXPECT_TRUE(fs::exists(root / "work/game.001"));
    EXPECT_TRUE(fs::exists(root / "work/game.002"));
    EXPECT_EQ(mv.roomcount, 0);
    dialogs.clear();
    takecloserequest();
  }
}

TEST_F(ReadGameDatTest, ABrokenMemberGivesOneErrorAndCloses) {
  struct Case {
    std::function<void(std::map<std::string, StringList>&)> damage;
    std::string says;
  } cases[] = {
      {[](auto& m) { m.erase("game.006"); }, "game.006"},
      {[](auto& m) { m["game.002"].resize(100); }, "game.002, line 101: the member ends early"},
      {[](auto& m) { m["game.001"][4 + 1 + 15] = "lots"; }, "game.001, line 21: not a number"},
      {[](auto& m) { m["game.005"] = {"123456"}; }, "game.005, line 1: "},
  };
  for (auto& c : cases) {
    SetUp();
    c.damage(members);
    build();
    Watchdog dog(60);
    EXPECT_FALSE(readgamedat());
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_NE(dialogs[0].find(c.says), std::string::npos) << dialogs[0];
    // The dialog's text is also the last console message, behind the prefix byte.
    EXPECT_EQ(messages.back(), "\xA6" + dialogs[0]);
    EXPECT_TRUE(closeasked());
    EXPECT_NE(mv.gamestate, GameState::loadingdone);
  }
}

// music.dat is extracted while the fonts and images load: one that cannot be
// opened leaves the game without music and the loading goes on; when a later
// archive fails too, that one is the failure reported.
TEST_F(ReadGameDatTest, ADamagedMusicArchiveLeavesTheGameWithoutMusic) {
  for (const bool fontstoo : {false, true}) {
    SetUp();
    build();
    // A short stub that cannot be opened as an archive.
    writefile(root / "exe/data/music.dat", "PK\3\4 cut short");
    if (fontstoo) writefile(root / "exe/data/fonts.dat", "not an archive");
    Watchdog dog(60);
    // Loading succeeds only while fonts.dat is intact; a bad music.dat alone is not fatal.
    EXPECT_EQ(readgamedat(), !fontstoo);
    const auto said = std::find_if(messages.begin(), messages.end(), [](const std::string& m) {
      return m.find("music.dat") != std::string::npos && m.ends_with("; the game plays without music.");
    });
    EXPECT_NE(said, messages.end()) << fontstoo;
    if (fontstoo) {
      ASSERT_EQ(dialogs.size(), 1u);
      EXPECT_NE(dialogs[0].find("fonts.dat"), std::string::npos) << dialogs[0];
      EXPECT_TRUE(closeasked());
      EXPECT_NE(mv.gamestate, GameState::loadingdone);
    } else {
      EXPECT_TRUE(dialogs.empty()) << dialogs[0];
      EXPECT_FALSE(closeasked());
      EXPECT_EQ(mv.gamestate, GameState::loadingdone);
    }
  }
}

}  // namespace
}  // namespace qv
