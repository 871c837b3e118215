// Inventory grids with their counts, and particles.
#include <cmath>
#include <numbers>

#include "render/inventorydraw.h"
#include "render/particledraw.h"
#include "renderfixture.h"

using namespace qv;
using namespace qv::test;

namespace {

class InventoryDraw : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    Rroom& panel = mv.rooms[2];
    panel.name = "bag";
    panel.itemmap = {100, 50, 3, 2};  // left, top, columns, rows
    panel.itemwidth = 0.8;           // 40 pixels
    panel.itemheight = 0.6;          // 30 pixels
    panel.itemspacing = 4;
    panel.position = {10, 6};
    panel.wx = 2;
    mv.itemcount = 9;
    for (int i = 1; i <= 9; ++i) {
      RItem& item = mv.gameitems[i];
      item.name = "item" + std::to_string(i);
      item.zustand = 1;
      item.ani_pos[1] = 1;
      item.frame.edit()[1][1][1] = "pic" + std::to_string(i);
      addimage("ite_pic" + std::to_string(i), 16, 16);
    }
    mv.inventorynum = 2;
    mv.inventoryscroll[2] = 4;
    for (int i = 1; i <= 7; ++i) {
      mv.inventories[2].push_back("item" + std::to_string(i));
      mv.inventorycounts[2].Add(1);
    }
  }

  // Left and top of the grid's cell (c, r) in the panel above.
  static float cellleft(int c) { return 100 + 30 + (c - 1) * 44 - 10 + 2; }
  static float celltop(int r) { return 50 + 5 + (r - 1) * 34 - 6; }
};

TEST_F(InventoryDraw, GridFillsRowByRowFromTheScrollPosition) {
  drawinventory("\"none\"", 2, 0, 0, 0x80FFFFFFu, 200, 0, 0);
  // Entries 4, 5, 6 in the first row and 7 in the second; the last two cells stay empty.
  EXPECT_EQ(drawn(), (std::vector<std::string>{"ite_pic4", "ite_pic7", "ite_pic5", "ite_pic6"}));
  EXPECT_EQ(quads()[0].quad, rectquad(cellleft(1), celltop(1), cellleft(1) + 40, celltop(1) + 30));
  EXPECT_EQ(quads()[1].quad, rectquad(cellleft(1), celltop(2), cellleft(1) + 40, celltop(2) + 30));
  EXPECT_EQ(quads()[3].quad, rectquad(cellleft(3), celltop(1), cellleft(3) + 40, celltop(1) + 30));
  EXPECT_EQ(quads()[0].source, rectquad(0, 0, 16, 16));
  EXPECT_EQ(quads()[0].colors, colors4(0x80FFFFFFu));
  EXPECT_TRUE(glyphs(systemsheet).empty());  // counts are not shown
}

TEST_F(InventoryDraw, CountsOfTwoOrMoreRightAlignedAboveTheCell) {
  mv.itemcountshown = true;
  mv.infocolor = 0x00AABBCC;
  mv.inventorycounts[2].Put(3, 12);  // entry 4
  mv.inventorycounts[2].Put(4, 2);   // entry 5, whose image is missing
  mv.gameitems[5].frame.edit()[1][1][1] = "nothing";
  mv.inventorycounts[2].Delete(6);   // entry 7 has no count
  drawinventory("\"none\"", 2, 0, 0, 0xFFFFFFFFu, 200, 0, 0);
  // "12" in the system font, 6 pixels a glyph, ends at the cell's right edge;
  // then "2" for the image that is missing.
  const std::vector<CanvasOp> digits = glyphs(systemsheet);
  ASSERT_EQ(digits.size(), 3u);
  EXPECT_EQ(digits[0].quad, box(cellleft(1) + 40 - 12, celltop(1) - 2, 5, 10));
  EXPECT_EQ(digits[1].quad, box(cellleft(1) + 40 - 6, celltop(1) - 2, 5, 10));
  EXPECT_EQ(digits[0].colors, colors4(0xC8CCBBAAu));  // infocolor, red and blue exchanged
  EXPECT_EQ(digits[2].quad, box(cellleft(2) + 40 - 6, celltop(1) - 2, 5, 10));
}

TEST_F(InventoryDraw, ListsOfTheFocusedCharacterAndPanelOffsets) {
  Rroomchar& rc = placechar(5, 1, 0, 0);
  rc.instance = "anna";
  rc.inventory[2] = {"item9"};
  rc.inventory_pos[2] = 1;
  drawinventory("anna", 2, 0, 0, 0xFFFFFFFFu, 255, 0, 0);
  EXPECT_EQ(drawn(), (std::vector<std::string>{"ite_pic9"}));

  // The task bar's grid slides with the bar; the coin interface's follows coinpos.
  mv.taskbarroom = 2;
  canvas.clear();
  drawinventory("anna", 2, 60, 15, 0xFFFFFFFFu, 255, 0, 0);
  EXPECT_EQ(quads()[0].quad[0], (PointF{cellleft(1), celltop(1) + 480 - 60 + 15}));
  mv.taskbarroom = 0;
  canvas.clear();
  drawinventory("anna", 2, 0, 0, 0xFFFFFFFFu, 255, 300, 200);
  EXPECT_EQ(quads()[0].quad[0], (PointF{cellleft(1) + 300, celltop(1) + 200}));

  canvas.clear();
  drawinventory("bert", 2, 0, 0, 0xFFFFFFFFu, 255, 0, 0);
  mv.inventorynum = 6;
  drawinventory("\"none\"", 2, 0, 0, 0xFFFFFFFFu, 255, 0, 0);
  EXPECT_TRUE(quads().empty());
}

TEST_F(InventoryDraw, HugeGridStopsAtTheEndOfTheList) {
  mv.rooms[2].itemmap = {0, 0, 2000000000, 2000000000};
  mv.inventoryscroll[2] = 0;
  drawinventory("\"none\"", 2, 0, 0, 0xFFFFFFFFu, 255, 0, 0);
  EXPECT_EQ(quads().size(), 7u);
}

class ParticleDraw : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    addimage("par_flake", 10, 6);
    Rframe& f = objecttype(3, "flake");
    f.x1 = 2;
    f.y1 = -1;
    Rparticle& p = mv.particles[12];
    p.active = true;
    p.objtype = 3;
    p.state = 1;
    p.anipositions[1] = 1;
    p.x = 50.5;  // rounds to 50
    p.y = 20.4;
    room().lightist[1] = 10;
    room().lightist[2] = 20;
    room().lightist[3] = 30;
  }
};

TEST_F(ParticleDraw, LitByTheRoomOrAdditiveWhite) {
  drawparticle(12);
  ASSERT_EQ(quads().size(), 1u);
  // Centre (50 + 2, 20 - 1); the image's own centre (5, 3).
  EXPECT_EQ(quads()[0].quad, box(47, 16, 10, 6));
  EXPECT_EQ(quads()[0].colors, colors4(0xFF0A141Eu));
  EXPECT_EQ(quads()[0].blend, beNormal);

  canvas.clear();
  mv.gameobjs[3].drawadd = true;
  drawparticle(12);
  EXPECT_EQ(quads()[0].colors, colors4(0xFFFFFFFFu));
  EXPECT_EQ(quads()[0].blend, beAdd);
}

TEST_F(ParticleDraw, TurnedAboutTheImageCentre) {
  mv.particles[12].angle = std::numbers::pi / 2;
  drawparticle(12);
  ASSERT_EQ(quads().size(), 1u);
  // A quarter turn clockwise: the top-left corner (-5, -3) goes to (3, -5).
  const Quad expected = {PointF{55, 14}, PointF{55, 24}, PointF{49, 24}, PointF{49, 14}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(quads()[0].quad[k].x, expected[k].x, 1e-4) << k;
    EXPECT_NEAR(quads()[0].quad[k].y, expected[k].y, 1e-4) << k;
  }
}

TEST_F(ParticleDraw, BadSlotTypeOrStateDrawsNothing) {
  drawparticle(501);
  mv.particles[12].state = 11;
  drawparticle(12);
  mv.particles[12].state = 1;
  mv.particles[12].objtype = 0;
  drawparticle(12);
  EXPECT_TRUE(quads().empty());
}

}  // namespace
