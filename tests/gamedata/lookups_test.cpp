// Finding elements by name and the recent-variable cache.
#include "gamedata/lookups.h"

#include <gtest/gtest.h>

#include <vector>

#include "gamedata/codepage.h"
#include "gamedata/mainvars.h"
#include "support/storedslots.h"

using namespace qv;

TEST(Lookups, FirstSlotByExactNameAndNoneForFreeSlots) {
  resetmainvars();
  mv.rooms[1000].name = "attic";  // past roomcount, still searched
  mv.rooms[7].name = "hall";
  mv.rooms[9].name = "hall";
  mv.gameobjs[2000].name = "key";
  mv.characters[3].name = "hero";
  EXPECT_EQ(roomindex("attic"), 1000);
  EXPECT_EQ(roomindex("hall"), 7);
  EXPECT_EQ(roomindex("Hall"), -1);
  EXPECT_EQ(roomindex(""), -1);  // a free slot is no room
  EXPECT_EQ(objindex("key"), 2000);
  EXPECT_EQ(charindex("hero"), 3);
  EXPECT_EQ(charindex("villain"), -1);

  mv.imagepool.name[0] = "Big";
  mv.imagepool.name[5] = "door";
  mv.imagepool.endung[5] = "png";
  EXPECT_EQ(mediafile("DOOR"), "door.png");
  EXPECT_EQ(mediafile("big"), "-1");  // catalogue names are kept as written
  EXPECT_EQ(mediafile(""), "-1");
}

// Each search keeps to its slots: the elements in use, or every slot of the
// table, and an empty name finds an unnamed slot only when asked to.
TEST(Lookups, EachSearchKeepsToItsSlots) {
  resetmainvars();
  mv.roomcount = 3;
  mv.rooms[2].name = "hall";
  mv.rooms[5].name = "attic";  // a slot past the rooms in use
  mv.itemcount = 2;
  mv.gameitems[2].name = "Key";
  mv.gameitems[7].name = "coin";
  mv.cutscenes[4].name = "intro";
  mv.textlines[9].name = "score";
  mv.textlines[1].name = "title";
  mv.langs[3].name = "English";
  mv.dsps[25].name = "Hall";
  mv.objgroups[25].name = "doors";
  mv.roomchars[200].instance = "bob";
  mv.gamebools[1].name = "lamp";
  struct Case {
    int found, expected;
    const char* what;
  };
  for (const Case& c : {
           Case{roomnamed("hall"), 2, "room in use"},
           {roomnamed("attic"), -1, "room past roomcount"},
           {roomindex("attic"), 5, "any room slot"},
           {roomnamed(""), -1, "empty room name"},
           {roomnamed("", Unnamed::matched), 1, "first unnamed room in use"},
           {roomindex("", Unnamed::matched), 1, "first unnamed room slot"},
           {itemnamed("Key"), 2, "item in use"},
           {itemnamed("coin"), -1, "item past itemcount"},
           {itemindex("coin"), 7, "any item slot"},
           {itemindex("key"), -1, "item case counts"},
           {itemindexanycase("KEY"), 2, "item case ignored"},
           {itemnamed("", Unnamed::matched), 1, "first unnamed item in use"},
           {cutsceneslot("intro"), 4, "script"},
           {cutsceneslot(""), -1, "empty script name"},
           {textlineslot("score"), 9, "text line"},
           {textlineslot("", Unnamed::matched), 2, "first free text line"},
           {languageslot("english"), 3, "language case ignored"},
           {languageslot(""), -1, "empty language name"},
           {dsppreset("hALL"), 25, "last effect preset"},
           {groupslot("doors"), 25, "last object group"},
           {boolslot("lamp"), 1, "yes/no variable"},
           {boolslot("", Unnamed::matched), 2, "first free yes/no variable"},
           {roomcharslot("bob"), -1, "room character past the default bound"},
           {roomcharslot("bob", maxroomchars), 200, "room character in all slots"},
       })
    EXPECT_EQ(c.found, c.expected) << c.what;
}

// Searching reads through const: no slot gains storage by being looked at.
TEST(Lookups, SearchingStoresNothing) {
  resetmainvars();
  mv.roomcount = maxrooms;
  mv.itemcount = maxitems;
  const auto counts = [] {
    return std::vector<long>{storedslots(mv.rooms), storedslots(mv.gameitems), storedslots(mv.cutscenes),
                             storedslots(mv.textlines), storedslots(mv.roomchars), storedslots(mv.gameints), storedslots(mv.gamebools)};
  };
  const std::vector<long> before = counts();
  EXPECT_EQ(roomindex("nowhere"), -1);
  EXPECT_EQ(roomnamed("nowhere"), -1);
  EXPECT_EQ(itemindex("nothing"), -1);
  EXPECT_EQ(itemnamed("nothing"), -1);
  EXPECT_EQ(itemindexanycase("nothing"), -1);
  EXPECT_EQ(cutsceneslot("none"), -1);
  EXPECT_EQ(textlineslot("none"), -1);
  EXPECT_EQ(roomcharslot("nobody", maxroomchars), -1);
  EXPECT_EQ(gameintslot("none"), -1);
  EXPECT_EQ(boolslot("none"), -1);
  EXPECT_EQ(counts(), before);
}

TEST(Lookups, PushRecentDropsTheTwentieth) {
  resetmainvars();
  for (int i = 1; i <= 21; ++i) EXPECT_TRUE(pushrecent("v" + std::to_string(i), i));
  EXPECT_EQ(mv.recentnums[1].name, "v21");
  EXPECT_EQ(mv.recentnums[1].pos, 21);
  EXPECT_EQ(mv.recentnums[20].name, "v2");
}

// A list found without regard to case folds ASCII letters only, as lowercase()
// does: in 932 the trail byte of ア (83 41) is no "A", so ム (83 61) is another word.
TEST(Lookups, ListsIgnoreTheCaseOfLettersAndNeverOfATrailByte) {
  const StringList words = {"\x83\x61" "b", "Walk to", "\x83\x41" "B"};
  struct Case {
    int page;
    const char* text;
    int found;
  } const cases[] = {
      {defaultcodepage, "walk TO", 1},
      {defaultcodepage, "\x83\x41" "b", 0},  // single bytes: 41 and 61 are one letter
      {932, "walk TO", 1},
      {932, "\x83\x41" "b", 2},
      {932, "\x83\x61" "B", 0},
      {932, "\x83", -1},
  };
  int ran = 0;
  for (const Case& c : cases) {
    ASSERT_TRUE(setgamecodepage(c.page));
    EXPECT_EQ(listindex(words, c.text), c.found) << c.page << " " << c.text;
    ++ran;
  }
  ASSERT_TRUE(setgamecodepage(defaultcodepage));
  EXPECT_EQ(ran, 6);
}
