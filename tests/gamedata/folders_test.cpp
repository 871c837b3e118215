// Folders: the current-folder variable, path splitting and joining, and names
// from outside kept inside their folder.
#include "gamedata/folders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "gamedata/errors.h"
#include "support/scratchfolder.h"

using namespace qv;
using qv::test::ScratchFolder;

TEST(Folders, ParentPathTakesEitherSeparator) {
  struct Case {
    const char* path;
    const char* parent;
  } cases[] = {
      {"C:\\games\\demo", "C:\\games"}, {"demo", ""},      {"/home/u/saves", "/home/u"},
      {"C:\\games\\", "C:\\games"},     {"a/b\\c", "a/b"}, {"a\\b/c", "a\\b"},
      {"", ""},                         {"/x", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(parentpath(c.path), c.parent) << c.path;
}

// Backslashes in the name become /, a folder already ending in / gets no second one, and an empty
// folder leaves the name alone.
TEST(Folders, JoinPath) {
  EXPECT_EQ(joinpath("/g", "data\\game.nfo"), "/g/data/game.nfo");
  EXPECT_EQ(joinpath("/g/", "config.cfg"), "/g/config.cfg");
  EXPECT_EQ(joinpath("", "config.cfg"), "config.cfg");
}

// A name is refused if empty, . or .., if it holds a separator or a NUL, or if it starts with one
// letter and a colon; dots and a colon elsewhere, as in a..b or ab:c, are allowed.
TEST(Folders, SafeNamesStayInTheirFolder) {
  for (const char* good : {"strings.sav", "a..b", "...", "save 1.sav", "ab:c"})
    EXPECT_TRUE(issafename(good)) << good;
  for (std::string bad : {"", ".", "..", "../x", "a/b", "a\\b", "/etc", "\\x", "C:x", "c:", "x:y",
                          "saves/../../x"})
    EXPECT_FALSE(issafename(bad)) << bad;
  // The length 3 keeps the NUL inside the string; built from a C string it would end after a.
  EXPECT_FALSE(issafename(std::string("a\0b", 3)));
}

// An existing file is found whatever the case of the asked name, and the returned path uses the
// name as stored on disk; a name with no match, or in a folder that does not exist, is joined as
// given.
TEST(Folders, SafePathFindsNamesWhateverTheirCase) {
  ScratchFolder dir;
  dir.write("Config.CFG", "x");
  dir.write("strings.sav", "y");
  EXPECT_EQ(safepath(dir.path(), "config.cfg"), dir.file("Config.CFG"));
  EXPECT_EQ(safepath(dir.path(), "STRINGS.SAV"), dir.file("strings.sav"));
  EXPECT_EQ(safepath(dir.path(), "strings.sav"), dir.file("strings.sav"));
  EXPECT_EQ(safepath(dir.path(), "new.sav"), dir.file("new.sav"));
  EXPECT_EQ(safepath(dir.path() + "/missing", "a.sav"), dir.path() + "/missing/a.sav");
}

// The thrown InOutError quotes the refused name.
TEST(Folders, SafePathRefusesNamesThatLeaveTheFolder) {
  ScratchFolder dir;
  try {
    safepath(dir.path(), "../escape.sav");
    FAIL() << "no error";
  } catch (const InOutError& e) {
    EXPECT_NE(std::string(e.what()).find("../escape.sav"), std::string::npos) << e.what();
  }
  EXPECT_THROW(safepath(dir.path(), "/etc/passwd"), InOutError);
}

// A trailing / is dropped, a relative name is taken from the current folder and .. climbs back; a
// missing folder, empty text or a plain file throws InOutError and leaves the current folder
// unchanged.
TEST(Folders, SetCurrentFolder) {
  ScratchFolder dir;
  std::filesystem::create_directory(dir.file("saves"));
  setcurrentfolder(dir.path() + "/");
  EXPECT_EQ(currentfolder(), dir.path());
  setcurrentfolder("saves");  // relative to the current folder
  EXPECT_EQ(currentfolder(), dir.file("saves"));
  setcurrentfolder("..");
  EXPECT_EQ(currentfolder(), dir.path());
  EXPECT_THROW(setcurrentfolder(dir.file("none")), InOutError);
  EXPECT_THROW(setcurrentfolder(""), InOutError);
  dir.write("plain", "");
  EXPECT_THROW(setcurrentfolder(dir.file("plain")), InOutError);
  EXPECT_EQ(currentfolder(), dir.path());
}
