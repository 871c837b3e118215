/*
 * Checks readelements on game.002 texts built from the fixture blocks. Blocks in any order fill
 * items, objects, characters, rooms with their objects, and room characters. Further tests cover
 * the right-click mode, room placement and item panel values, stray lines, cut-off texts and
 * capacity limits. Results are read from mv and from the messages the LoaderTest log sink
 * captures. Tests that could loop keep a Watchdog alive while reading.
 */
#include "gamedata/memberreader.h"
#include "gamedata/memberreaders.h"
#include "loadertest.h"
#include "memberfixtures.h"

namespace qv {
namespace {

namespace fx = fixtures;

// Cell size 20 is set again each time SetUp runs, since LoaderTest::SetUp resets mv first.
class ElementsTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    mv.cellsize = 20;
  }
};

TEST_F(ElementsTest, BlocksInAnyOrder) {
  StringList l = fx::elements(fx::join({fx::objectblock("Door"), fx::itemblock("Key"),
                                        fx::characterblock("Hero", 30, 90), fx::objectblock("Lamp"),
                                        fx::roomblock("Hall"), fx::roomobjblock("Door1", "door", 5, 6),
                                        fx::roomobjblock("Lamp1", "lamp"),
                                        fx::roomcharblock("Bob", "hero", "Hall", 100, 200, 2),
                                        fx::roomcharblock("Ann", "hero", "Hall", 100, 200, 4)}));
  EXPECT_EQ(readelements(l), 2);
  EXPECT_EQ(mv.itemcount, 1);
  EXPECT_EQ(mv.gameitems[1].name, "key");
  EXPECT_EQ(mv.gameitems[1].frame.get()[1][1][2], "say(hi; there)");
  EXPECT_EQ(mv.gameitems[1].ani_count[1], 1);
  EXPECT_EQ(mv.gameobjs[2].name, "lamp");
  EXPECT_EQ(mv.gameobjs[1].animspeed[1], 2);  // 258 keeps its low byte
  EXPECT_EQ(mv.gameobjs[1].ani_count[1], 1);
  EXPECT_EQ(mv.gameobjs[1].ani_count[2], 0);
  EXPECT_EQ(mv.roomcount, 1);
  EXPECT_EQ(mv.rooms[1].maxobj, 2);
  // Room objects find their type by the lower-cased name, so "door" resolves to object 1, and
  // instance names are stored lower-cased.
  EXPECT_EQ(mv.rooms[1].objekt.get()[1].sourcenum, 1);
  EXPECT_EQ(mv.rooms[1].objekt.get()[2].instance, "lamp1");
  EXPECT_EQ(mv.rooms[1].objekt.get()[1].zustand_speicher[1], -1);
  EXPECT_EQ(mv.roomcharcount, 2);
  const Rroomchar& bob = mv.roomchars[1];
  EXPECT_EQ(bob.iswhere, "hall");
  // The position read, 100,200, gets the character's middle, 30,90, added: 130,290.
  EXPECT_EQ(bob.position.x, 130);
  EXPECT_EQ(bob.position.y, 290);
  // The start direction goes through a table: direction 2 gives aktion 2, and direction 4 gives
  // aktion 3.
  EXPECT_EQ(bob.aktion, 2);
  EXPECT_EQ(bob.walksound_name, "Step");
  EXPECT_EQ(mv.roomchars[2].aktion, 3);
  EXPECT_EQ(mv.mousestate.ani_count[1], 2);
  EXPECT_EQ(mv.mousestate.commands[3], 5);
  // A complete text produces no log message.
  EXPECT_TRUE(messages.empty());
}

// A named third cursor gives mode 1, unless the coin interface uses right click or donothing is
// set. Without a third cursor the mode is 2.
TEST_F(ElementsTest, RightClickMode) {
  struct Case {
    bool coin, coinright, cursor3, donothing;
    int rightclick;
  } cases[] = {{true, true, true, false, 2},
               {true, false, true, false, 1},
               {false, false, true, false, 1},
               {false, false, false, false, 2},
               {false, false, true, true, 2}};
  for (auto c : cases) {
    SetUp();
    mv.coininterface = c.coin;
    mv.coinrightclick = c.coinright;
    mv.mousestate.donothing = c.donothing;
    StringList l = fx::elements();
    // Index 2 + 2*29 = 60 is cursor 3's first frame line.
    if (c.cursor3) l[2 + 2 * 29] = "cursor3";
    readelements(l);
    EXPECT_EQ(mv.mousestate.rightclick, c.rightclick);
  }
}

TEST_F(ElementsTest, RoomPlacementAndItemPanel) {
  struct Case {
    bool wide;
    int width;
    std::string panel;
    int wx;
    double itemwidth;
    int spacing;
  } cases[] = {{true, 500, "1;2;3;4;;;", 70, 1.0, 10},
               {false, 500, "1;2;3;4;;;", 0, 1.0, 10},
               {true, 800, "1;2;3;4;0,5;0.25;7", 0, 0.5, 7}};
  for (const auto& c : cases) {
    SetUp();
    mv.widescreen = c.wide;
    StringList room = fx::roomblock("r", "", c.width);
    room[37] = c.panel;
    readelements(fx::elements(room));
    EXPECT_EQ(mv.rooms[1].wx, c.wx);
    EXPECT_DOUBLE_EQ(mv.rooms[1].itemwidth, c.itemwidth);
    EXPECT_EQ(mv.rooms[1].itemspacing, c.spacing);
  }
  // On a screen 320 wide the default spacing is 5, and a room without object blocks has maxobj 0.
  SetUp();
  mv.screenwidth = 320;
  readelements(fx::elements(fx::roomblock("r")));
  EXPECT_EQ(mv.rooms[1].itemspacing, 5);
  EXPECT_EQ(mv.rooms[1].maxobj, 0);
}

// The stray line and the room object that comes before any room are skipped with a single message
// naming game.002 and the line. The item after them is still read.
TEST_F(ElementsTest, StrayLinesAndRoomObjectsWithoutARoomAreSkipped) {
  StringList l = fx::elements(fx::join({{"garbage"}, fx::roomobjblock("o", "x"), fx::itemblock("k")}));
  Watchdog dog(20);
  readelements(l);
  EXPECT_EQ(mv.itemcount, 1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("game.002, line"), std::string::npos);
}

// Direction 40 is outside the table, so no middle is added and x stays 10. The type "nobody"
// matches no character, so sourcenum is -1.
TEST_F(ElementsTest, StartDirectionOutsideTheTableAddsNothing) {
  readelements(fx::elements(fx::join({fx::characterblock("h", 30, 90), fx::roomcharblock("b", "h", "r", 10, 20, 40),
                                      fx::roomcharblock("c", "nobody", "r", 10, 20, 2)})));
  EXPECT_EQ(mv.roomchars[1].position.x, 10);
  EXPECT_EQ(mv.roomchars[2].position.x, 10);
  EXPECT_EQ(mv.roomchars[2].sourcenum, -1);
}

// Reads every prefix of a full text, one line at a time up to 400 lines and every seventh line
// after that. A cut just before a block header line leaves a complete text and must read without
// an exception; any other cut must throw LoadError.
TEST_F(ElementsTest, EveryTruncationEndsWithAMessage) {
  StringList full = fx::elements(fx::join({fx::itemblock("k"), fx::objectblock("o"), fx::characterblock("c"),
                                           fx::roomcharblock("rc", "c", "r", 1, 1, 1), fx::roomblock("r"),
                                           fx::roomobjblock("ro", "o")}));
  Watchdog dog(120);
  // Every cut inside a block; the stride keeps the big character block quick.
  for (std::size_t n = 1; n < full.size(); n += (n < 400 ? 1 : 7)) {
    SetUp();
    StringList cut(full.begin(), full.begin() + static_cast<long>(n));
    bool atblockend = n < full.size() && (startswith(full[n], "//") || startswith(full[n], ";;"));
    if (atblockend) {
      EXPECT_NO_THROW(readelements(cut)) << n;
    } else {
      EXPECT_THROW(readelements(cut), LoadError) << n;
    }
  }
}

// 1002 items and 203 objects in one room: reading keeps 1000 items and 200 room objects, writes
// one message for each limit, and still reads the room after them as room 2.
TEST_F(ElementsTest, CountsBeyondCapacityAreCut) {
  StringList items;
  for (int i = 1; i <= 1002; ++i) {
    StringList r = fx::itemblock("i" + std::to_string(i));
    items.insert(items.end(), r.begin(), r.end());
  }
  StringList room = fx::roomblock("big");
  for (int k = 1; k <= 203; ++k) {
    StringList o = fx::roomobjblock("o" + std::to_string(k), "x");
    room.insert(room.end(), o.begin(), o.end());
  }
  readelements(fx::elements(fx::join({room, items, fx::roomblock("after")})));
  EXPECT_EQ(mv.itemcount, 1000);
  EXPECT_EQ(mv.rooms[1].maxobj, 200);
  EXPECT_EQ(mv.gameitems[1000].name, "i1000");
  EXPECT_EQ(mv.rooms[2].name, "after");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("more than 200 objects in room big"), std::string::npos) << messages[0];
  EXPECT_NE(messages[1].find("more than 1000 items"), std::string::npos) << messages[1];
}

}  // namespace
}  // namespace qv
