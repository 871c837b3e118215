// The game state: bounds-checked tables, storage allocated on first write, reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

#include "gamedata/archiveextract.h"
#include "gamedata/mainvars.h"
#include "gamedata/savegames.h"
#include "platform/zip.h"
#include "support/scratchfolder.h"
#include "support/world.h"

using namespace qv;

TEST(MainVars, InitialValues) {
  resetmainvars();
  EXPECT_EQ(mv.gamestate, GameState::prepreloading);
  EXPECT_EQ(mv.focuschar, "\"none\"");
  EXPECT_EQ(mv.currentroom, -1);
  EXPECT_EQ(mv.fadestep, 40);
  EXPECT_EQ(mv.taskbaralpha, 0xFF000000u);
  EXPECT_EQ(mv.choicetextcolor, 0xF0FBFF);
  EXPECT_EQ(mv.imagetable[-1].id, -1);
  EXPECT_EQ(mv.imagetable[15100].id, -1);
  EXPECT_EQ(mv.gamefonts[1].images[30], -1);
  EXPECT_EQ(mv.textmode.rows[5000][9][9], -1);
  EXPECT_EQ(mv.gameobjs[1].frame.get()[1][1].image1num, -99);
}

TEST(MainVars, IndexesOutsideTheTablesAreRefused) {
  resetmainvars();
  EXPECT_THROW(mv.rooms[0], RangeError);
  EXPECT_THROW(mv.rooms[1001], RangeError);
  EXPECT_THROW(mv.imagetable[-2], RangeError);
  EXPECT_THROW(mv.rooms[1].objekt[201], RangeError);
  EXPECT_THROW(mv.rooms[1].walkmap[193][1], RangeError);
  EXPECT_THROW(mv.rooms[1].walkmap[1][97], RangeError);
  EXPECT_THROW(mv.roomchars[1].steps[256], RangeError);
  EXPECT_NO_THROW(mv.keystate[0]);
  EXPECT_NO_THROW(mv.keystate[255]);
}

TEST(MainVars, HeavyPartsTakeMemoryOnlyWhenWritten) {
  resetmainvars();
  const Rroom& room = mv.rooms[7];
  EXPECT_EQ(room.walkmap[5][5].blocked, 0);  // const read: no storage
  EXPECT_FALSE(mv.rooms[7].walkmap.allocated());
  mv.rooms[7].walkmap[5][5].blocked = 1;
  EXPECT_TRUE(mv.rooms[7].walkmap.allocated());
  EXPECT_FALSE(mv.rooms[8].walkmap.allocated());
  EXPECT_EQ(mv.rooms[7].walkmap.get()[5][5].blocked, 1);

  resetmainvars();
  EXPECT_FALSE(mv.rooms[7].walkmap.allocated());
  EXPECT_EQ(mv.rooms[7].walkmap.get()[5][5].blocked, 0);
}

TEST(MainVars, TablesStoreOnlyTheElementsReached) {
  resetmainvars();
  const auto& catalogue = mv.soundpool.name;
  EXPECT_FALSE(catalogue.stored(14999));
  EXPECT_EQ(catalogue[14999], "");  // const read: no storage
  EXPECT_FALSE(catalogue.stored(14999));
  EXPECT_EQ(std::as_const(mv.textmode.rows)[4000][9][9], -1);
  EXPECT_FALSE(mv.textmode.rows.stored(4000));
  EXPECT_EQ(catalogue.nextstored(0), 15000) << "nothing stored: one past the end";

  // Elements keep their place while later ones are stored.
  std::string& first = mv.soundpool.name[0];
  first = "door";
  for (long i = 1; i <= 14999; ++i) mv.soundpool.name[i] = "s" + std::to_string(i);
  EXPECT_EQ(&first, &mv.soundpool.name[0]);
  EXPECT_EQ(first, "door");
  EXPECT_EQ(mv.soundpool.name[14999], "s14999");
  mv.gameints[3000].wert = 1;
  EXPECT_GT(std::as_const(mv.gameints).nextstored(1), 2000) << "only the last chunk is stored";
  EXPECT_EQ(std::as_const(mv.gameints).nextstored(3000), 3000);

  // Iterating reaches every element; copies are deep.
  EXPECT_EQ(std::count(catalogue.begin(), catalogue.end(), "door"), 1);
  mv.gameints[3000].wert = 7;
  auto copy = mv.gameints;
  copy[3000].wert = 8;
  EXPECT_EQ(mv.gameints[3000].wert, 7);
  EXPECT_FALSE(copy.stored(1));
  EXPECT_EQ(std::as_const(copy)[1].wert, 0);

  resetmainvars();
  EXPECT_FALSE(mv.soundpool.name.stored(0));
}

// What the loading of saves and the extraction of members keep between calls
// goes with the reset, as the game state does.
TEST(MainVars, TheResetForgetsTheHeldLoadAndTheNamedMembers) {
  for (int run = 1; run <= 2; ++run) {
    resetmainvars();
    ZipReport report;
    report.failmember("key.png", "key.png could not be read");
    logextraction("gfx.dat", report);
    ::testing::internal::CaptureStderr();
    warnunreadablemembers();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("(key.png)"), std::string::npos)
        << "named again after the reset, run " << run;
  }

  test::ScratchFolder folder;
  std::filesystem::create_directories(folder / "saves");
  auto fresh = [&] {
    resetmainvars();
    test::gamescreen();
    mv.userpath = folder.path();
  };
  fresh();
  mv.gameints[1] = {"score", false, "", 1, 0};
  ASSERT_TRUE(savegame(3));
  test::fadedin();
  EXPECT_EQ(loadgame(3), StringList{});  // slot 3 as it is now waits for the fade-out
  mv.gameints[1].wert = 2;
  ASSERT_TRUE(savegame(3));
  // A second phase after the reset holds nothing: it reads the file as it is.
  fresh();
  mv.pendingloadslot = 3;
  (void)loadgame(-1);
  EXPECT_EQ(mv.gameints[1].wert, 2);
}
