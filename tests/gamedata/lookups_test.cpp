// Finding elements by name and the recent-variable cache.
#include "gamedata/lookups.h"

#include <gtest/gtest.h>

#include "gamedata/mainvars.h"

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

TEST(Lookups, PushRecentDropsTheTwentieth) {
  resetmainvars();
  for (int i = 1; i <= 21; ++i) EXPECT_TRUE(pushrecent("v" + std::to_string(i), i));
  EXPECT_EQ(mv.recentnums[1].name, "v21");
  EXPECT_EQ(mv.recentnums[1].pos, 21);
  EXPECT_EQ(mv.recentnums[20].name, "v2");
}
