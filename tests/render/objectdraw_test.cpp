// Room objects in each kind of room: colour, blend and offsets.
#include "render/objectdraw.h"

#include "renderfixture.h"

using namespace qv;
using namespace qv::test;

namespace {

// Five rooms share one lamp object so that each case differs only in the kind of room; rooms 2 to
// 5 are set as the sub room, coin room, task bar and anywhere room.
class ObjectDraw : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    mv.subroomindex = 2;
    mv.coinroom = 3;
    mv.taskbarroom = 4;
    mv.anyroom = 5;
    // The sub room, coin room and panel alphas scale the object's own alpha of 128 in their cases.
    mv.subroomalpha = 100;
    mv.coinroomalpha = 255;
    mv.panelalpha = 51;
    mv.coinpos = {100, 200};
    mv.taskbarheight = 60;
    mv.taskbaroffset = 10;
    mv.shakex = 2;
    mv.shakey = 1;
    mv.slideoffset = {7, 8};
    // Room 1's light becomes (255, 128, 0), so the object's green halves and its blue drops to
    // zero in a normal draw: 0x32 and 0x00 in the expected colour.
    room().lightist[2] = 128;
    room().lightist[3] = 0;
    Rframe& f = objecttype(1, "lamp");
    f.x1 = 3;
    f.y1 = 4;
    // One image per category prefix, so the drawn key shows which kind of room the renderer
    // picked.
    for (const char* category : {"roo", "sub", "coi", "tas", "any"})
      addimage(std::string(category) + "_lamp", 16, 8);
    // Every room holds the same object in slot 1 with the same position, light and alpha; maxobj 1
    // makes that slot the only one in each room.
    for (int r = 1; r <= 5; ++r) {
      mv.rooms[r].position = {10, 20};
      mv.rooms[r].wx = 5;
      Rroomobj& o = mv.rooms[r].objekt.edit()[1];
      o.instance = "lamp";
      o.sourcenum = 1;
      o.zustand = 1;
      o.ani_pos[1] = 1;
      o.position = {50, 60};
      o.lightist[1] = 200;
      o.lightist[2] = 100;
      o.lightist[3] = 50;
      o.alphaist = 128;
      mv.rooms[r].maxobj = 1;
    }
  }
};

TEST_F(ObjectDraw, ColourBlendAndOffsetsByKindOfRoom) {
  struct Case {
    const char* what;
    int room;
    bool drawadd, dark;
    const char* image;
    float left, top;
    std::uint32_t colour;
    int blend;
  } cases[] = {
      // Room light (255, 128, 0) over the object's (200, 100, 50); shake and slide.
      {"normal", 1, false, false, "roo_lamp", 57, 53, 0x80C83200u, beNormal},
      {"additive ignores the room light", 1, true, false, "roo_lamp", 57, 53, 0x80C86432u, beAdd},
      {"classicdark", 1, true, true, "roo_lamp", 57, 53, 0x80000000u, beShadow},
      // Sub room: Round(100 x 128 / 255) = 50, shake without slide.
      {"sub", 2, false, false, "sub_lamp", 50, 45, 0x32C86432u, beNormal},
      // Coin room: moved to coinpos (its wx cancels), with shake.
      {"coin", 3, false, false, "coi_lamp", 145, 245, 0x80C86432u, beNormal},
      // Task bar: 480 - 60 + 10 lower, no shake; Round(51 x 128 / 255) = 26.
      {"task bar", 4, false, false, "tas_lamp", 48, 474, 0x1AC86432u, beNormal},
      {"anywhere", 5, false, false, "any_lamp", 48, 44, 0x1AC86432u, beNormal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    canvas.clear();
    mv.gameobjs[1].drawadd = c.drawadd;
    mv.effects.classicdark = c.dark;
    // Resetting the cached image number forces a fresh lookup under this room's prefix rather than
    // reusing the previous case's image.
    mv.gameobjs[1].frame.edit()[1][1].image1num = -99;  // the cache is shared by all rooms
    drawobject(1, c.room);
    ASSERT_EQ(quads().size(), 1u);
    // The key's prefix confirms that the room kind chose the image.
    EXPECT_EQ(drawn()[0], c.image);
    EXPECT_EQ(quads()[0].quad, box(c.left, c.top, 16, 8));
    EXPECT_EQ(quads()[0].source, rectquad(0, 0, 16, 8));
    EXPECT_EQ(quads()[0].colors, colors4(c.colour));
    EXPECT_EQ(quads()[0].blend, c.blend);
  }
}

TEST_F(ObjectDraw, BothImagesAtTheirOffsetsAndUnregisteredOnesSkipped) {
  // Adding image2 with its own offset checks that both images draw, first before second.
  Rframe& f = objecttype(1, "lamp", "glow");
  f.x2 = -1;
  f.y2 = -2;
  addimage("roo_glow", 4, 4);
  drawobject(1, 1);
  EXPECT_EQ(drawn(), (std::vector<std::string>{"roo_lamp", "roo_glow"}));
  EXPECT_EQ(quads()[1].quad, box(53, 47, 4, 4));

  canvas.clear();
  f.image1 = "missing";
  // Clearing the cache makes the renderer look up the now unregistered name.
  f.image1num = -99;
  drawobject(1, 1);
  EXPECT_EQ(drawn(), (std::vector<std::string>{"roo_glow"}));
  // A failed lookup is cached as -1 and tried again on the next frame.
  EXPECT_EQ(f.image1num, -1);
  // Registering the image afterwards shows that the cached -1 does not stop a later lookup.
  addimage("roo_missing", 2, 2);
  canvas.clear();
  drawobject(1, 1);
  EXPECT_EQ(drawn(), (std::vector<std::string>{"roo_missing", "roo_glow"}));
}

// Each call uses one out-of-range value: animation position, state, object type, object slot or
// room.
TEST_F(ObjectDraw, OutOfRangeStateFrameSlotOrTypeDrawsNothing) {
  Rroomobj& o = room().objekt.edit()[1];
  o.ani_pos[1] = 31;
  drawobject(1, 1);
  o.ani_pos[1] = 1;
  o.zustand = 11;
  drawobject(1, 1);
  o.zustand = 1;
  o.sourcenum = 2001;
  drawobject(1, 1);
  drawobject(201, 1);
  drawobject(1, 1001);
  EXPECT_TRUE(quads().empty());
}

}  // namespace
