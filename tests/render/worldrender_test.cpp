// The world pass: the order of the room's layers, the depth layers, classicdark,
// room texts, lightning, the image sequence and the loading screen.
#include "render/worldrender.h"

#include "gameloop/startupstates.h"
#include "renderfixture.h"

using namespace qv;
using namespace qv::test;

namespace {

using Names = std::vector<std::string>;

// Every test starts from a room whose parallax image is roo_sky and whose main image is roo_hall.
// So each expected drawn() list opens with those two, unless the case under test suppresses them.
class WorldRender : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    addimage("roo_sky", 640, 240);
    addimage("roo_hall", 640, 480);
    // Room image names are given without the roo_ prefix; the images added above carry it, and
    // drawn() reports the prefixed names.
    room().paraimage = "sky";
    room().mainimage = "hall";
  }

  // Object type n showing image roo_<name>, placed in slot n.
  void object(int n, const std::string& name, int viewstyle, int viewpoint) {
    addimage("roo_" + name, 8, 8);
    objecttype(n, name);
    // The type number doubles as the slot, so a test can refer to an object by its image name
    // alone.
    placeobject(n, n, viewstyle, viewpoint);
  }

  // Character slot n of its own type n standing in depth layer `layer`.
  Rroomchar& person(int n, double depth) {
    addimage("cha" + std::to_string(n) + "_p", 8, 8);
    chartype(n, "p");
    // The depth is given in cells and scaled by mv.cellsize into the placement coordinate from
    // which the renderer takes the character's depth layer. The returned slot lets a test change
    // it further.
    return placechar(n, n, 0, static_cast<float>(depth * mv.cellsize));
  }

  // Sets up one active particle, in slot 7, of type 50 showing par_spark. The view value decides
  // where in the layer order the particles are drawn, as ParticleViewModesPlaceTheParticles shows.
  void particles(int view) {
    addimage("par_spark", 4, 4);
    objecttype(50, "spark");
    mv.particlesetup.view = view;
    Rparticle& p = mv.particles[7];
    p.active = true;
    p.objtype = 50;
    p.state = 1;
    p.anipositions[1] = 1;
  }
};

TEST_F(WorldRender, DepthLayerRoundsHalvesDown) {
  struct Case {
    double depth;
    int layer;
  } cases[] = {{7.5, 7}, {7.51, 8}, {7.49, 7}, {8.5, 8}, {0.3, 1}, {-3, 1}, {48.4, 48}, {48.6, 49}};
  for (const Case& c : cases) EXPECT_EQ(depthlayer(c.depth), c.layer) << c.depth;
}

// Expected order: the parallax, the main image, viewstyle 0 objects, then the reflection target.
// Then come depth layers from far to near (cha5 at 5, the table at viewpoint 10, cha4 at 20) and
// viewstyle 2 objects last. With frameparity 1 the target drawn is one past shapetargets[1], so 30
// shows as target 31.
TEST_F(WorldRender, RoomLayersInTheirOrder) {
  object(1, "front", 2, 0);
  object(2, "rug", 0, 0);
  object(3, "table", 1, 10);
  person(4, 20);
  person(5, 5);
  drawdevice().shapetargets[1] = 30;
  room().fxshape[1].active = true;
  room().fxshape[1].style = 0;
  room().fxshape[1].strength = 0x1234;
  mv.frameparity = 1;
  mv.movie.active = true;
  mv.movie.count = 1;
  mv.movie.anipos = 1;
  mv.movie.images[1] = mv.imagetable.hi;  // no such image: nothing drawn
  renderscene(canvas);
  EXPECT_EQ(drawn(), (Names{"roo_sky", "roo_hall", "roo_rug", "target 31", "cha5_p", "roo_table",
                            "cha4_p", "roo_front"}));
  // The reflection target with the low byte of the strength, full screen.
  const CanvasOp reflection = quads()[3];
  EXPECT_EQ(reflection.quad, rectquad(0, 0, 640, 480));
  EXPECT_EQ(reflection.colors, colors4(0x34FFFFFFu));
}

// The scene goes to the canvas passed in, and afterwards drawcanvas() is again the canvas it was
// before the call.
TEST_F(WorldRender, DrawsIntoTheCanvasItIsHandedForTheFrameOnly) {
  setdrawcanvas(nullptr);
  Canvas& before = drawcanvas();
  renderscene(canvas);
  EXPECT_EQ(drawn(), (Names{"roo_sky", "roo_hall"}));
  EXPECT_EQ(&drawcanvas(), &before);
}

// View 4 draws the particles straight after the parallax. View 3 draws them after the floor
// objects, view 2 after the characters, and view 1 after everything. View 0 does not draw them.
TEST_F(WorldRender, ParticleViewModesPlaceTheParticles) {
  object(1, "front", 2, 0);
  object(2, "rug", 0, 0);
  person(4, 5);
  struct Case {
    int view;
    Names order;
  } cases[] = {
      {4, {"roo_sky", "par_spark", "roo_hall", "roo_rug", "cha4_p", "roo_front"}},
      {3, {"roo_sky", "roo_hall", "roo_rug", "par_spark", "cha4_p", "roo_front"}},
      {2, {"roo_sky", "roo_hall", "roo_rug", "cha4_p", "par_spark", "roo_front"}},
      {1, {"roo_sky", "roo_hall", "roo_rug", "cha4_p", "roo_front", "par_spark"}},
      {0, {"roo_sky", "roo_hall", "roo_rug", "cha4_p", "roo_front"}},
  };
  for (const Case& c : cases) {
    // The same canvas serves every case, so it is cleared first; otherwise drawn() would keep the
    // previous case's operations.
    canvas.clear();
    particles(c.view);
    renderscene(canvas);
    EXPECT_EQ(drawn(), c.order) << "view " << c.view;
  }
}

// The parallax moves by half the room position, truncated: 101 gives -50 and 40 gives -20. The
// main image moves by the full position. Both add shakex 1 and wx 3 on x, and slideoffset 2 on y.
TEST_F(WorldRender, ParallaxScrollsAtHalfSpeedAndRoomLightTintsBoth) {
  room().position = {101, 40};
  room().wx = 3;
  mv.shakex = 1;
  mv.slideoffset = {0, 2};
  room().lightist[1] = 0x1FF;  // the low byte counts
  room().lightist[2] = 16;
  room().lightist[3] = 32;
  renderscene(canvas);
  ASSERT_EQ(quads().size(), 2u);
  EXPECT_EQ(quads()[0].quad, box(-50 + 1 + 3, -20 + 2, 640, 240));
  EXPECT_EQ(quads()[1].quad, box(-101 + 1 + 3, -40 + 2, 640, 480));
  // Light 0x1FF keeps its low byte 0xFF as red; 16 and 32 become green 0x10 and blue 0x20, tinting
  // both images opaque.
  EXPECT_EQ(quads()[0].colors, colors4(0xFFFF1020u));
  EXPECT_EQ(quads()[1].colors, colors4(0xFFFF1020u));
}

// Depths 6.6, 7.2 and 7.4 all fall in layer 7 and are drawn by rising depth. cha3 and cha9 tie at
// 7.4, so slot 3 goes first. Slot 5 is in another room and slot 128 is out of range, so neither
// appears.
TEST_F(WorldRender, CharactersInOneLayerBySortedDepthThenSlot) {
  person(9, 7.4);
  person(2, 7.2);
  person(3, 7.4);
  person(4, 6.6);
  Rroomchar& away = person(5, 7);
  away.iswhere = "cellar";
  addimage("cha128_p", 8, 8);
  Rroomchar& beyond = placechar(128, 4, 0, 140);  // only slots 1..127 are drawn
  beyond.instance = "far";
  renderscene(canvas);
  EXPECT_EQ(drawn(), (Names{"roo_sky", "roo_hall", "cha4_p", "cha2_p", "cha3_p", "cha9_p"}));
}

// cha2 at 11.4 is in layer 11, so it comes before the layer-12 pillar; cha3 at 12 follows the
// pillar. The object whose zustand is 0 and the one at viewpoint 49 do not appear.
TEST_F(WorldRender, ObjectsOfALayerComeBeforeItsCharactersAndAfterNearerOnes) {
  object(1, "pillar", 1, 12);
  person(2, 11.4);
  person(3, 12);
  object(4, "hidden", 1, 12);
  room().objekt.edit()[4].zustand = 0;
  object(5, "lost", 1, 49);
  renderscene(canvas);
  EXPECT_EQ(drawn(), (Names{"roo_sky", "roo_hall", "cha2_p", "roo_pillar", "cha3_p"}));
}

// A style 1 shape is layered by its middle, 5, between the characters at 4 and 6. Its target comes
// from shapetargets2, and its strength 200 (0xC8) is the alpha of white.
TEST_F(WorldRender, WallMirrorIsLayeredBehindNearerThings) {
  drawdevice().shapetargets2[2] = 40;
  Rfxshape& mirror = room().fxshape[2];
  mirror.active = true;
  mirror.style = 1;
  mirror.middle = 5;
  mirror.strength = 200;
  person(1, 4);
  person(2, 6);
  renderscene(canvas);
  EXPECT_EQ(drawn(), (Names{"roo_sky", "roo_hall", "cha1_p", "target 40", "cha2_p"}));
  EXPECT_EQ(quads()[3].colors, colors4(0xC8FFFFFFu));

  canvas.clear();
  mv.fxshapesenabled = false;
  renderscene(canvas);
  EXPECT_EQ(drawn(), (Names{"roo_sky", "roo_hall", "cha1_p", "cha2_p"}));
}

// startdirection 4 faces left. Without useleft, the 8-wide frame is mirrored to start at x -8.
// With useleft, it is drawn unmirrored at 0.
TEST_F(WorldRender, FacingLeftMirrorsTypesWithoutLeftAnimations) {
  Rroomchar& rc = person(1, 3);
  rc.startdirection = 4;
  renderscene(canvas);
  // Without its own width the frame's image flips to the anchor's left.
  EXPECT_EQ(quads().back().quad, mirrorquad(-8, 60, 8, 8));
  canvas.clear();
  mv.characters[1].useleft = true;
  renderscene(canvas);
  EXPECT_EQ(quads().back().quad, box(0, 60, 8, 8));
  EXPECT_EQ(mv.drawnchar, nullptr);
}

// Only the main image is drawn, in opaque black; the sky and the view 2 particles are left out.
TEST_F(WorldRender, ClassicDarkHidesParallaxAndParticlesAndBlackensTheRoom) {
  particles(2);
  mv.effects.classicdark = true;
  renderscene(canvas);
  EXPECT_EQ(drawn(), (Names{"roo_hall"}));
  EXPECT_EQ(quads()[0].colors, colors4(0xFF000000u));
}

// The canvas is not cleared between the two calls, so the empty check covers both states.
TEST_F(WorldRender, NothingOfTheRoomWhileTheScreenIsEmptyOrNotInGame) {
  mv.fadestate = FadeState::leer;
  renderscene(canvas);
  mv.fadestate = FadeState::voll;
  mv.gamestate = GameState::loading;
  renderscene(canvas);
  EXPECT_TRUE(quads().empty());
}

// anipos 2 picks images[2]. The whole 32 x 16 source is stretched over the display rectangle in
// opaque white.
TEST_F(WorldRender, ImageSequenceIsStretchedOverItsDisplay) {
  const int frame2 = addimage("seq_2", 32, 16);
  mv.movie.active = true;
  mv.movie.count = 2;
  mv.movie.anipos = 2;
  mv.movie.images[2] = frame2;
  mv.movie.display = {10, 20, 320, 160};  // left, top, width, height
  renderscene(canvas);
  ASSERT_EQ(drawn().back(), "seq_2");
  EXPECT_EQ(quads().back().quad, box(10, 20, 320, 160));
  EXPECT_EQ(quads().back().source, rectquad(0, 0, 32, 16));
  EXPECT_EQ(quads().back().colors, colors4(0xFFFFFFFFu));
}

TEST_F(WorldRender, RoomTextsAtFullAlphaInTheRoomLight) {
  room().position = {100, 10};
  room().wx = 4;
  room().lightist[2] = 128;
  room().lightist[3] = 0;
  mv.shakex = 9;  // texts do not shake
  RTextline& here = mv.textlines[3];
  here = {};
  here.showntext = "Hello";
  here.zeigen = true;
  here.binded = 1;
  here.bindtext = "hall";
  here.farbe = 0x00FF80FF;  // blue FF, green 80, red FF
  here.fontnum = 4;
  here.align = 1;
  here.fadebyte = 10;
  here.pos = {150, 50};
  mv.textlines[4] = here;
  mv.textlines[4].bindtext = "Hall";
  mv.textlines[5] = here;
  mv.textlines[5].binded = 2;
  renderscene(canvas);
  // Five glyphs of font 4, centred on x = 150 - 100 + 4: 30 pixels wide.
  const std::vector<CanvasOp> hello = glyphs(fontsheet);
  ASSERT_EQ(hello.size(), 5u);
  // The y of 40 is 50 minus the room's y of 10, and the left of 39 is the centre 54 minus half of
  // 30. A glyph advances 6 pixels.
  EXPECT_EQ(hello[0].quad, box(39, 40, 5, 10));
  EXPECT_EQ(hello[1].quad, box(45, 40, 5, 10));
  // Green Round(128 x 128 / 255) = 64 and blue 0, drawn opaque as ARGB.
  EXPECT_EQ(hello[0].colors, colors4(0xFFFF4000u));
}

// With 3 segments, points 1 to 3 are joined to each other and to the start and end. The colour's
// red and blue bytes swap, and the line is drawn opaque.
TEST_F(WorldRender, LightningBoltsWithinTheirVertexLists) {
  Rlightning& bolt = mv.lightnings[2];
  bolt.active = true;
  bolt.color = 0x00112233;  // drawn as 0x332211
  bolt.startx = 0;
  bolt.starty = 0;
  bolt.endx = 40;
  bolt.endy = 0;
  bolt.points.fill({-199, 0});
  bolt.lastpoints.fill({-199, 0});
  for (int j = 1; j <= 3; ++j) bolt.points[j] = {10.0f * j, 5};
  bolt.segments = 3;
  renderscene(canvas);
  std::vector<CanvasOp> lines = canvas.ops(CanvasOp::wuline);
  ASSERT_EQ(lines.size(), 4u);  // start, two between vertices, end
  for (const CanvasOp& l : lines) {
    EXPECT_EQ(l.colors[0], 0xFF332211u);
    EXPECT_EQ(l.colors[1], 0xFF332211u);
  }
  EXPECT_EQ(lines[3].quad[0], (PointF{30, 5}));
  EXPECT_EQ(lines[3].quad[1], (PointF{40, 0}));

  // The previous bolt fades toward both ends.
  canvas.clear();
  // When lastpoints matches points, the previous bolt is drawn as well, so there are 8 lines; its
  // alpha rises from 0 and falls back to 0 along the path.
  bolt.lastpoints = bolt.points;
  renderscene(canvas);
  lines = canvas.ops(CanvasOp::wuline);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0].colors[0], 0x00332211u);
  EXPECT_EQ(lines[0].colors[1], 0x77332211u);
  EXPECT_EQ(lines[1].colors[0], 0x88332211u);
  EXPECT_EQ(lines[3].colors[1], 0x00332211u);

  // Segment counts of 0, 21 and 1000 each draw no line.
  for (int segments : {0, 21, 1000}) {
    canvas.clear();
    bolt.segments = segments;
    renderscene(canvas);
    EXPECT_TRUE(canvas.ops(CanvasOp::wuline).empty()) << segments;
  }
}

// The image is 101 x 50. Centring with integer halves gives x 320 - 50 = 270 to 370 and y 240 - 25
// = 215 to 265.
TEST_F(WorldRender, LoadingScreenFadesWithTheFrameState) {
  mv.loadingimage.id = imagelist().add(Image(101, 50), "sys_loading", false);
  mv.loadingtext = "Loading";
  mv.gamestate = GameState::preloading;
  renderscene(canvas, framestatestep());
  ASSERT_EQ(quads().size(), 1u);
  EXPECT_TRUE(mv.loadingimagedrawn);
  // 640 div 2 - 101 div 2 .. 640 div 2 + 101 div 2: the odd pixel is lost.
  EXPECT_EQ(quads()[0].quad, rectquad(270, 215, 370, 265));
  EXPECT_EQ(quads()[0].colors, colors4(0x0AFFFFFFu));  // one frame into the fade
  EXPECT_TRUE(glyphs(systemsheet).empty());          // no text while preloading

  mv.gamestate = GameState::isloading;
  mv.loadingalpha = 90;
  renderscene(canvas, framestatestep());
  // "Loading", 42 pixels in the system font, centred 20 pixels above the bottom.
  const std::vector<CanvasOp> loading = glyphs(systemsheet);
  ASSERT_EQ(loading.size(), 7u);
  // The 42-pixel text starts at 320 - 21 = 299, and 460 is 480 - 20. loadingalpha 90 is alpha
  // 0x5A.
  EXPECT_EQ(loading[0].quad, box(320 - 42 / 2, 460, 5, 10));
  EXPECT_EQ(loading[0].colors, colors4(0x5AFFFFFFu));

  // The frame that ends the fade releases the loading picture (it would be drawn
  // fully transparent) and draws the faded-out text, then the room.
  canvas.clear();
  // With alpha 10 at loadingdone, this step moves the game to ingame. In the same frame the text
  // is drawn at alpha 0, before the room.
  mv.gamestate = GameState::loadingdone;
  mv.loadingalpha = 10;
  renderscene(canvas, framestatestep());
  EXPECT_EQ(mv.gamestate, GameState::ingame);
  Names expected(7, "systemfont");
  expected.insert(expected.end(), {"roo_sky", "roo_hall"});
  EXPECT_EQ(drawn(), expected);
  EXPECT_EQ(quads()[0].colors, colors4(0x00FFFFFFu));
}

}  // namespace
