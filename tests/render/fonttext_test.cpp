// Text in the game's bitmap fonts and the system font: widths, drawn glyphs,
// alignment, faulty font data and speech wrapping, on a recording canvas.
#include "render/fonttext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedata/mainvars.h"
#include "gamedata/systemfont.h"
#include "platform/recordingcanvas.h"
#include "support/world.h"

namespace qv {
namespace {

constexpr int sheet1 = 7, sheet2 = 8;  // image-list ids of font 1's bitmaps

// Font 1: 10 x 20 cells, 16 x 7 to a bitmap (so two bitmaps for 224 glyphs),
// every glyph advancing 9 + 1 spacing and drawing 7 pixels; the space is
// narrower. Font 2 the same under a charset name that does not exist.
class FontText : public testing::Test {
 protected:
  void SetUp() override {
    resetmainvars();
    test::gamescreen();
    for (int n : {1, 2}) {
      Rfont& f = mv.gamefonts[n];
      f.bmpcount = 2;
      f.patwidth = 10;
      f.patheight = 20;
      f.rowcount = 16;
      f.colcount = 7;
      f.charwidths.fill(9);
      f.charwidths2.fill(7);
      f.charwidths[32] = 4;
      f.spacing = 1;
      f.images[1] = sheet1;
      f.images[2] = sheet2;
      f.charsetname = n == 1 ? "westerneurope" : "Greek";
    }
    std::string error;
    ASSERT_TRUE(systemfont().loaddescription(
        R"(<font cellwidth="12" cellheight="14">
             <glyph code="65" x="1" y="0" width="6" height="14" advance="7"/>
             <glyph code="97" x="13" y="0" width="5" height="14" advance="6"/>
             <glyph code="32" x="25" y="0" width="3" height="14" advance="3"/>
             <glyph code="8364" x="37" y="0" width="8" height="14" advance="9"/>
             <glyph code="66" x="bad" y="0" width="8" height="14" advance="9"/>
           </font>)",
        3, error))
        << error;
  }
  void TearDown() override {
    systemfont().unload();
    resetmainvars();
  }

  RecordingCanvas canvas{640, 480};
};

TEST_F(FontText, TextWidths) {
  struct Case {
    const char* text;
    int font;
    int width;
  } cases[] = {
      {"", 1, 0},
      {"Hello", 1, 50},
      {"A B", 1, 25},
      {"A\nB\x01", 1, 20},      // control characters take no room
      {"Hello", 0, 50},         // out-of-range numbers count as font 1
      {"Hello", 101, 50},
      {"Hello", -3, 50},
      {"Hello", 2, 25},         // unknown charset: every character is the space glyph
      {"Aa \x80", 100, 25},     // system font, through the game's code page
      {"AZ\x81", 100, 7},       // no glyph ("Z", an unreadable entry, an undefined byte)
      {"B", 100, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(textwidth(c.text, c.font), c.width) << c.text << " font " << c.font;
  EXPECT_EQ(patheight(1), 20);
  EXPECT_EQ(patheight(100), 14);
}

TEST_F(FontText, GlyphsComeFromTheirCellsSkippingTheFirstColumn) {
  // "!" is cell 1 of bitmap 1; 0xA0 is cell 128 = cell 16 of bitmap 2 (row 1).
  drawtext(canvas, "!\xA0", 0x00112233, 1, 5.5, 40, 0x80, 0);
  auto ops = canvas.ops(CanvasOp::texmap);
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].texture.index, sheet1);
  EXPECT_EQ(ops[0].source, boundsquad(11, 0, 7, 20));
  EXPECT_EQ(ops[0].quad, boundsquad(5.5, 40, 7, 20));
  EXPECT_EQ(ops[0].colors, colors4(0x80332211));  // red and blue exchanged, alpha on top
  EXPECT_EQ(ops[0].blend, beNormal);
  EXPECT_EQ(ops[1].texture.index, sheet2);
  EXPECT_EQ(ops[1].source, boundsquad(1, 20, 7, 20));
  EXPECT_EQ(ops[1].quad, boundsquad(15.5, 40, 7, 20));
}

TEST_F(FontText, AlignmentMovesByTheWidth) {
  mv.gamefonts[1].charwidths['w'] = 30;  // "w" is 31 wide with its spacing
  struct Case {
    int align;
    float left;
  } cases[] = {{0, 100}, {1, 85}, {2, 69}, {7, 100}};
  for (const Case& c : cases) {
    canvas.clear();
    drawtext(canvas, "w", 0, 1, 100, 0, 255, c.align);
    ASSERT_EQ(canvas.ops(CanvasOp::texmap).size(), 1u);
    EXPECT_EQ(canvas.ops(CanvasOp::texmap)[0].quad[0].x, c.left) << "align " << c.align;
  }
}

TEST_F(FontText, GlyphsWhollyOffTheScreenAreNotDrawn) {
  // The screen is 640 x 480; a glyph draws 7 x 20 and advances 9 + spacing.
  struct Case {
    const char* what;
    std::string text;
    double x, y;
    int spacing;
    std::vector<float> lefts;  // of the glyphs drawn
  } cases[] = {
      {"the first glyphs left of the screen", "xxxxx", -25, 0, 1, {-5, 5, 15}},
      {"touching its left edge", "xx", -17, 0, 1, {}},
      {"the last glyphs right of it", "xxx", 625, 0, 1, {625, 635}},
      {"touching its top", "xxx", 0, -20, 1, {}},
      {"below it", "xxx", 0, 480, 1, {}},
      {"partly above it", "xxx", 0, -19, 1, {0, 10, 20}},
      // A pen that moves back brings glyphs from past the right edge onto the screen.
      {"drawn backwards", "xxxx", 660, 0, -19, {630}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    canvas.clear();
    mv.gamefonts[1].spacing = c.spacing;
    drawtext(canvas, c.text, 0, 1, c.x, c.y, 255, 0);
    std::vector<float> lefts;
    for (const auto& op : canvas.ops(CanvasOp::texmap)) lefts.push_back(op.quad[0].x);
    EXPECT_EQ(lefts, c.lefts);
  }
  // A line of 65,536 glyphs draws the 64 that show.
  mv.gamefonts[1].spacing = 1;
  canvas.clear();
  drawtext(canvas, std::string(65536, 'x'), 0, 1, 0, 0, 255, 0);
  const auto ops = canvas.ops(CanvasOp::texmap);
  ASSERT_EQ(ops.size(), 64u);
  EXPECT_EQ(ops.back().quad, boundsquad(630, 0, 7, 20));
  // The system font leaves out its glyphs off the screen too.
  canvas.clear();
  drawtext(canvas, "AAA", 0, 100, 630, 0, 255, 0);
  ASSERT_EQ(canvas.ops(CanvasOp::texmap).size(), 2u);
  EXPECT_EQ(canvas.ops(CanvasOp::texmap)[1].quad, boundsquad(637, 0, 6, 14));
}

TEST_F(FontText, SystemFontDrawsBothColoursWithAlpha) {
  drawtext(canvas, "A\x80", 0x000000FF, 100, 10, 20, 0x40, 2);  // alignment is the game fonts'
  auto ops = canvas.ops(CanvasOp::texmap);
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].texture.index, 3);
  EXPECT_EQ(ops[0].source, boundsquad(1, 0, 6, 14));
  EXPECT_EQ(ops[0].quad, boundsquad(10, 20, 6, 14));
  EXPECT_EQ(ops[0].colors, colors4(0x40FF0000));
  EXPECT_EQ(ops[1].source, boundsquad(37, 0, 8, 14));
  EXPECT_EQ(ops[1].quad, boundsquad(17, 20, 8, 14));

  canvas.clear();
  systemfont().textout(canvas, "a", 0, 0, 2.0, 0x80FFFFFF, 0xFF000000, 0.5);
  ops = canvas.ops(CanvasOp::texmap);
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].quad, boundsquad(0, 0, 10, 28));
  EXPECT_EQ(ops[0].colors, (Colors4{0x40FFFFFF, 0x40FFFFFF, 0x80000000, 0x80000000}));
}

TEST_F(FontText, FaultyFontDataDrawsNothingAndNeverCrashes) {
  auto drawn = [&](const char* text, int font = 1) {
    canvas.clear();
    drawtext(canvas, text, 0xFFFFFF, font, 0, 0, 255, 0);
    return canvas.ops(CanvasOp::texmap);
  };
  mv.gamefonts[1].rowcount = 0;
  EXPECT_TRUE(drawn("abc").empty());
  mv.gamefonts[1].rowcount = 16;
  mv.gamefonts[1].colcount = 0;
  EXPECT_TRUE(drawn("abc").empty());
  mv.gamefonts[1].colcount = 7;
  mv.gamefonts[1].patheight = 0;
  EXPECT_TRUE(drawn("abc").empty());
  mv.gamefonts[1].patheight = 20;

  // Cells of one glyph per bitmap: glyph 34 would be in bitmap 3 of 2, so it
  // is left out, but the pen still moves past it.
  mv.gamefonts[1].rowcount = 1;
  mv.gamefonts[1].colcount = 1;
  auto ops = drawn("!\"!");
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].texture.index, sheet2);
  EXPECT_EQ(ops[1].quad[0].x, 20);
  // Far beyond the 30 bitmaps a font can have.
  EXPECT_TRUE(drawn("\xFF").empty());

  // Control characters are neither drawn nor advanced over; unknown fonts are font 1.
  mv.gamefonts[1].rowcount = 16;
  mv.gamefonts[1].colcount = 7;
  ops = drawn("\n!\t!", 250);
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[1].quad[0].x, 10);

  // A font the game never loaded has no cells.
  EXPECT_TRUE(drawn("abc", 50).empty());
  EXPECT_EQ(textwidth("abc", 50), 0);
}

TEST_F(FontText, SpeechBreaksAfterTheSpaceThatPassesAThirdOfTheScreen) {
  // 640 / 3 = 213: "aaaaaaaaaa " is 105 wide, two of them 210, three 315.
  const std::string word = "aaaaaaaaaa ";
  EXPECT_EQ(speechlines(word + word + word + "b", 1, 640),
            (std::vector<std::string>{word + word + word, "b"}));
  // 21 "a"s and a space: 215 > 213 at the space.
  EXPECT_EQ(speechlines(std::string(21, 'a') + " b c", 1, 640),
            (std::vector<std::string>{std::string(21, 'a') + " ", "b c"}));
  // Without spaces one line, however long.
  EXPECT_EQ(speechlines(std::string(500, 'x'), 1, 640).size(), 1u);
  EXPECT_EQ(speechlines("", 1, 640), std::vector<std::string>{""});
  // A line ending at the text's end starts no empty line after it.
  EXPECT_EQ(speechlines(std::string(30, 'a') + " ", 1, 640).size(), 1u);

  // At most 20 lines: the rest is not shown.
  std::string many;
  for (int i = 1; i <= 25; ++i) many += std::string(22, 'a' + static_cast<char>(i % 26)) + " ";
  auto lines = speechlines(many, 1, 640);
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines.back(), std::string(22, 'a' + 20) + " ");
}

TEST_F(FontText, SpeechBlockStaysOnTheScreen) {
  // One line 200 wide at x = 10 is centred at 100: it starts at the left edge.
  drawspeech(canvas, std::string(20, 'a'), 10, 300, 0xFFFFFF, 1, 0);
  auto ops = canvas.ops(CanvasOp::texmap);
  ASSERT_EQ(ops.size(), 20u);
  EXPECT_EQ(ops[0].quad[0], (PointF{0, 284}));  // line height round(20 x 0.8) = 16
  // ... and at x = 630 it ends at the right edge.
  canvas.clear();
  drawspeech(canvas, std::string(20, 'a'), 630, 300, 0xFFFFFF, 1, 0);
  EXPECT_EQ(canvas.ops(CanvasOp::texmap)[0].quad[0].x, 440);

  // Three lines need 48 pixels above their bottom: a bottom of 30 is raised to 48.
  const std::string line = std::string(21, 'a') + " ";
  canvas.clear();
  drawspeech(canvas, line + line + "b", 320, 30, 0xFFFFFF, 1, 0);
  ops = canvas.ops(CanvasOp::texmap);
  ASSERT_EQ(ops.size(), 22u + 22u + 1u);  // the spaces' glyphs draw too
  EXPECT_EQ(ops[0].quad[0], (PointF{320 - 107, 0}));
  EXPECT_EQ(ops[22].quad[0].y, 16);
  EXPECT_EQ(ops[44].quad[0], (PointF{320 - 5, 32}));

  // Below the screen the bottom is lowered to the screen's bottom.
  canvas.clear();
  drawspeech(canvas, "a", 320, 900, 0xFFFFFF, 1, 0);
  EXPECT_EQ(canvas.ops(CanvasOp::texmap)[0].quad[0].y, 480 - 16);
}

TEST_F(FontText, SpeechFollowsFlipAndMirrorAndFades) {
  mv.effects.flip_on = true;
  mv.effects.mirror_on = true;
  drawspeech(canvas, "a", 100, 100, 0xFFFFFF, 1, 3);
  auto ops = canvas.ops(CanvasOp::texmap);
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].quad[0], (PointF{540 - 5, 380 - 16}));
  EXPECT_EQ(ops[0].colors[0] >> 24, 255u);  // fading 0: full alpha whatever the counter

  mv.effects = {};
  struct Case {
    int fading, fade;
    unsigned alpha;
  } cases[] = {{10, 5, 128}, {10, 0, 0}, {10, 10, 255}, {1, 1, 255}, {10, 20, 254}};
  for (const Case& c : cases) {
    mv.gamefonts[1].fading = c.fading;
    canvas.clear();
    drawspeech(canvas, "a", 100, 100, 0xFFFFFF, 1, c.fade);
    ASSERT_EQ(canvas.ops(CanvasOp::texmap).size(), 1u);
    EXPECT_EQ(canvas.ops(CanvasOp::texmap)[0].colors[0] >> 24, c.alpha)
        << c.fade << " of " << c.fading;
  }
}

}  // namespace
}  // namespace qv
