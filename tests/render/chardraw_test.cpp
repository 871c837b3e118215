// Characters: depth zoom, placement about the anchor, light, mirroring, image
// keys per room character, and the floor and wall reflections.
#include "render/chardraw.h"

#include "renderfixture.h"

using namespace qv;
using namespace qv::test;

namespace {

// Adds nothing to RenderFixture: tests build rooms, character types, images and placed characters
// through its helpers and read back the recorded quads.
class CharDraw : public RenderFixture {};

// With deepline1 10 and deepline2 20, a foot at or below row 20 is full size, and each row above
// it takes off one step, counting no higher than row 10.
TEST_F(CharDraw, DepthZoomBetweenTheLines) {
  room().deepline1 = 10;
  room().deepline2 = 20;
  chartype(1, "hero");
  Rroomchar& rc = placechar(1, 1, 0, 0);
  struct Case {
    double v;
    int charzoom;
    int zoomfactor;
    double zoom;
  } cases[] = {
      {20, 100, 3, 1.0},   // on the second line: full size
      {25, 100, 3, 1.0},   // below it
      {15, 100, 3, 0.85},  // five rows above it
      {5, 100, 3, 0.7},    // above the first line: the first line's size
      {10, 100, 3, 0.7},
      {15, 50, 3, 0.425},
      {15, 100, 1, 0.95},  // zoom factors 1..9 are steps of 0.01
      {15, 100, 9, 0.55},
      {15, 100, 0, 0.85},  // any other factor steps 0.03
      {20, 2, 3, 0.05},    // 0.02 is raised to the minimum
  };
  for (const Case& c : cases) {
    rc.charzoom_ist = c.charzoom;
    room().zoomfactor = c.zoomfactor;
    EXPECT_NEAR(depthzoom(rc, c.v), c.zoom, 1e-9) << "v " << c.v << " factor " << c.zoomfactor;
  }
  // dontzoom on the type outweighs both the depth and charzoom_ist 40.
  mv.characters[1].dontzoom = true;
  rc.charzoom_ist = 40;
  EXPECT_EQ(depthzoom(rc, 5), 1.0);
}

TEST_F(CharDraw, EqualOrCrossedLinesLeaveCharactersBelowTheSecondLineFullSize) {
  chartype(1, "hero");
  Rroomchar& rc = placechar(1, 1, 0, 0);
  room().deepline1 = room().deepline2 = 10;
  EXPECT_EQ(depthzoom(rc, 10), 1.0);
  // Crossed lines: row 12 is still below deepline2 10, so the character stays full size.
  room().deepline1 = 14;
  EXPECT_EQ(depthzoom(rc, 12), 1.0);
}

TEST_F(CharDraw, ZoomedCharacterIsScaledAboutItsAnchorAndLitByTheRoom) {
  room().deepline1 = 10;
  room().deepline2 = 20;
  room().position = {30, 4};
  room().wx = 7;
  room().lightist[1] = 255;
  room().lightist[2] = 128;
  room().lightist[3] = 0;
  // Shake, slide and wx add 2 + 1 + 7 to the left; the slide's 3 goes to the top.
  mv.shakex = 2;
  mv.slideoffset = {1, 3};
  // The image name carries room character 4, not type 2.
  const int slot = addimage("cha4_hero", 40, 80);
  Rframe& f = chartype(2, "hero", 20, 80);
  f.x1 = 0;
  f.y1 = 0;
  Rroomchar& rc = placechar(4, 2, 200, 300);  // depth 15: zoom 0.85
  // Room light 255, 128, 0 with character light 128, 255, 255 yields 0xFF808000: 0x80 twice, and
  // the room's 0 gives the low byte.
  rc.lightist[1] = 128;
  rc.lightist[2] = 255;
  rc.lightist[3] = 255;
  drawchar(4, false);

  ASSERT_EQ(quads().size(), 1u);
  const CanvasOp op = quads()[0];
  EXPECT_EQ(op.texture.index, mv.imagetable[slot].id);
  EXPECT_NEAR(rc.zoom, 0.85, 1e-9);
  // Offsets scaled about the anchor: Trunc(0.15 x 20) = 3, Trunc(0.15 x 80) = 12.
  // left = 200 - 30 + 3 - 20 + 2 + 1 + 7, top = 300 - 4 + 12 - 80 + 3.
  EXPECT_EQ(op.quad, box(163, 231, 34, 68));
  EXPECT_EQ(op.source, rectquad(0, 0, 40, 80));
  EXPECT_EQ(op.colors, colors4(0xFF808000u));
  EXPECT_EQ(op.blend, beNormal);
}

TEST_F(CharDraw, EnlargedCharacterShrinksItsSourceAndStoppedOneKeepsItsZoom) {
  addimage("cha1_hero", 40, 80);
  chartype(1, "hero");
  Rroomchar& rc = placechar(1, 1, 0, 0);
  rc.charzoom_ist = 150;
  drawchar(1, false);
  // At 150 percent the quad is 60 x 120, and the source loses half a pixel at its right and
  // bottom.
  EXPECT_EQ(quads().back().source, rectquad(0, 0, 39.5, 79.5));
  EXPECT_EQ(quads().back().quad, box(0, 0, 60, 120));

  // stopzoom keeps rc.zoom at 1.5, so charzoom_ist 50 changes nothing.
  rc.stopzoom = true;
  rc.charzoom_ist = 50;
  drawchar(1, false);
  EXPECT_EQ(rc.zoom, 1.5);
  EXPECT_EQ(quads().back().quad, box(0, 0, 60, 120));
}

TEST_F(CharDraw, MirroredCharacterFlipsItsOffsetsAndQuad) {
  addimage("cha1_hero", 20, 30);
  Rframe& f = chartype(1, "hero", 10, 30, 50);
  f.x1 = 5;
  placechar(1, 1, 100, 100);
  drawchar(1, true);
  // x1 = 50 - 5 - 20 = 25 and the anchor 50 - 10 = 40: left = 100 + 25 - 40.
  ASSERT_EQ(quads().size(), 1u);
  EXPECT_EQ(quads()[0].quad, mirrorquad(85, 70, 20, 30));
  canvas.clear();
  // Unmirrored: left = 100 + 5 - 10 = 95, top = 100 - 30 = 70.
  drawchar(1, false);
  EXPECT_EQ(quads()[0].quad, box(95, 70, 20, 30));
}

TEST_F(CharDraw, ClassicDarkErasesTheCharacterShape) {
  addimage("cha1_hero", 20, 30);
  chartype(1, "hero");
  placechar(1, 1, 0, 0);
  mv.effects.classicdark = true;
  drawchar(1, false);
  ASSERT_EQ(quads().size(), 1u);
  EXPECT_EQ(quads()[0].colors, colors4(0xFFFFFFFFu));
  EXPECT_EQ(quads()[0].blend, beEraser);
}

TEST_F(CharDraw, CharactersOfOneTypeUseTheirOwnImages) {
  const int three = addimage("cha3_hero", 10, 10);
  const int seven = addimage("cha7_hero", 12, 12);
  Rframe& f = chartype(1, "hero");
  placechar(3, 1, 0, 0);
  placechar(7, 1, 0, 0);
  // A second round shows that character 7's image does not stick to character 3.
  for (int round = 0; round < 2; ++round) {
    canvas.clear();
    drawchar(3, false);
    drawchar(7, false);
    ASSERT_EQ(quads().size(), 2u);
    EXPECT_EQ(quads()[0].texture.index, mv.imagetable[three].id);
    EXPECT_EQ(quads()[1].texture.index, mv.imagetable[seven].id);
  }
  // The shared frame's image1num ends on the slot of the last draw.
  EXPECT_EQ(f.image1num, seven);
}

TEST_F(CharDraw, BadAnimationFrameOrTypeDrawsNothing) {
  addimage("cha1_hero", 10, 10);
  chartype(1, "hero");
  Rroomchar& rc = placechar(1, 1, 0, 0);
  // Animation position 0, action 37, type 301 and room character 400 each add no quad.
  rc.anipos[1] = 0;
  drawchar(1, false);
  rc.anipos[1] = 1;
  rc.aktion = 37;
  drawchar(1, false);
  rc.aktion = 1;
  rc.sourcenum = 301;
  drawchar(1, false);
  drawchar(400, false);
  EXPECT_TRUE(quads().empty());
}

TEST_F(CharDraw, FloorReflectionHangsUpsideDownFromTheFeet) {
  addimage("cha1_hero", 20, 30);
  chartype(1, "hero", 10, 30);
  placechar(1, 1, 100, 100);
  room().position = {0, 5};
  mv.shakey = 2;
  drawcharreflection(1, false);
  // Foot line 100, upright top 100 - 30 + 2 = 72: top = 200 - 72 - 480 div 60 - 5.
  ASSERT_EQ(quads().size(), 1u);
  // Left is 100 - 10 = 90; the negative height -30 turns the image upside down.
  EXPECT_EQ(quads()[0].quad, box(90, 115, 20, -30));
}

TEST_F(CharDraw, WallMirrorFlipsUnlessFacingTheMirror) {
  chartype(1, "hero");
  chartype(2, "hero");
  mv.characters[2].useleft = true;
  for (int direction = 1; direction <= 8; ++direction) {
    // Type 1 flips in every direction but 3; type 2, with useleft, flips in all eight.
    EXPECT_EQ(mirrorflipped(1, direction), direction != 3) << direction;
    EXPECT_TRUE(mirrorflipped(2, direction)) << direction;
  }
}

TEST_F(CharDraw, WallMirrorImageStandsBeyondTheMirrorLine) {
  addimage("cha1_hero", 20, 30);
  addimage("cha1_back", 20, 30);
  chartype(1, "hero", 10, 30);
  mv.characters[1].frame.edit()[2][1].image1 = "back";
  mv.characters[1].middle[2] = {10, 30};
  // A mirror shows the back (animation 2) of a character standing facing the viewer.
  Rroomchar& rc = placechar(1, 1, 100, 300);  // depth 15
  rc.anipos[2] = 1;
  rc.zoom = 0.5;
  drawcharmirror(1, false, 4, -6, 10, false);
  // No zoom lines: z1 = z2 = 1; dist 100 px, dy = -6 - 100 - 100.
  ASSERT_EQ(quads().size(), 1u);
  EXPECT_EQ(drawn()[0], "cha1_back");
  // Drawn at 20 x 30: rc.zoom 0.5 plays no part in the mirror image's size.
  EXPECT_EQ(quads()[0].quad, box(94, 64, 20, 30));
  EXPECT_EQ(rc.zoom, 0.5);  // not written by the mirror

  canvas.clear();
  rc.startdirection = 1;
  drawcharmirror(1, false, 4, -6, 10, true);
  // Pulled toward the centre column: h = 320 - 100, dx = h - Round(h) = 0.
  EXPECT_EQ(quads()[0].quad, mirrorquad(90, 64, 20, 30));
}

}  // namespace
