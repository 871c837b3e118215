// Text lines: creation, slots, moves and their waits, alignment, binding,
// hiding; the fonts, colours and speed of the other script texts.
#include <gtest/gtest.h>

#include <string>

#include "gamedata/mainvars.h"
#include "script/commandexecutor.h"
#include "scriptfixture.h"

using namespace qv;
using namespace qv::testing;

namespace {

// Each test gets three fonts, where fonts 1 and 2 have a glyph row and font 3 has none, and the
// variable n set to 7. This is the state the font fallback and the [n] expansions below rely on.
class TextLines : public ScriptTest {
 protected:
  // The base SetUp runs first, so these settings are made on its fresh state rather than being
  // overwritten by it.
  void SetUp() override {
    ScriptTest::SetUp();
    mv.fontcount = 3;
    mv.gamefonts[1].rowcount = 1;
    mv.gamefonts[2].rowcount = 1;  // font 3 has no glyphs
    docommand("setnum(n;7)");
  }
  // Returns a reference into mv.textlines, so fields set here are what the next command sees, and
  // what a command changed can be read back.
  static RTextline& line(int slot) { return mv.textlines[slot]; }
  // True when any message in messages() contains part as a substring.
  static bool logged(const std::string& part) {
    for (const std::string& m : messages())
      if (m.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(TextLines, TextoutCreatesAChangesAndKeeps) {
  // The fields are name, text, x, y, font, red, green and blue. The name is stored in lower case,
  // the text is kept raw and shown expanded, and the target starts where the line is.
  docommand("textout(Score;Points: [n];100;200;2;255;128;257)");
  RTextline& a = line(1);
  EXPECT_EQ(a.name, "score");
  EXPECT_EQ(a.realtext, "Points: [n]");
  EXPECT_EQ(a.showntext, "Points: 7");
  EXPECT_EQ(a.pos.x, 100);
  EXPECT_EQ(a.pos.y, 200);
  EXPECT_EQ(a.sollpos.x, 100);
  EXPECT_EQ(a.sollpos.y, 200);
  EXPECT_EQ(a.fontnum, 2);
  // 255 + 128·256 + (257 cut to 1)·65536 = 98559.
  EXPECT_EQ(a.farbe, 255u + 128u * 256u + 1u * 65536u);  // each part cut to 8 bits
  EXPECT_TRUE(a.zeigen);
  EXPECT_EQ(a.fadetime, 0);

  // "-1" and empty fields keep what the line has.
  a.fadetime = 5;
  // The quoted "-1" keeps the text, y -1 keeps 200, the empty font field keeps 2 and red -1 keeps
  // the whole colour; only x changes.
  docommand("textout(score;\"-1\";5;-1;;-1)");
  EXPECT_EQ(a.realtext, "Points: [n]");
  EXPECT_EQ(a.pos.x, 5);
  EXPECT_EQ(a.pos.y, 200);
  EXPECT_EQ(a.fontnum, 2);
  EXPECT_EQ(a.farbe, 255u + 128u * 256u + 65536u);
  EXPECT_EQ(a.fadetime, 5);  // already shown: no new fade-in

  // A font without glyphs, or beyond the table, falls back to font 1.
  docommand("textout(score;;;;3)");
  EXPECT_EQ(a.fontnum, 1);
  docommand("textout(score;;;;5000)");
  EXPECT_EQ(a.fontnum, 1);
  // Every edit above named "score", so all of them reused slot 1 and no second line was made.
  EXPECT_EQ(line(2).name, "");
}

// While a line is fading out (goesdown set and zeigen still true), a new textout leaves the fade
// alone. Once zeigen is false, textout shows the line again with goesdown cleared and fadetime
// back to 0.
TEST_F(TextLines, EmptyTextHidesAndFadingOutLineKeepsFading) {
  docommand("textout(a;Hi)");
  RTextline& a = line(1);
  a.goesdown = true;
  a.fadetime = 3;
  a.zeigen = true;
  docommand("textout(a;Again)");
  EXPECT_TRUE(a.goesdown);
  EXPECT_EQ(a.fadetime, 3);

  a.zeigen = false;  // the fade-out has ended
  docommand("textout(a;Again)");
  EXPECT_FALSE(a.goesdown);
  EXPECT_TRUE(a.zeigen);
  EXPECT_EQ(a.fadetime, 0);
}

// An unnamed line does not claim its slot, so "second" and then the named "b" both land in slot 1.
TEST_F(TextLines, SlotsByNameFirstFreeThenSlotOne) {
  docommand("textout(;first)");
  docommand("textout(;second)");
  EXPECT_EQ(line(1).realtext, "second");  // an unnamed line keeps using the free slot
  docommand("textout(b;bee)");
  EXPECT_EQ(line(1).realtext, "bee");
  EXPECT_EQ(line(1).name, "b");

  // The slots run from 1 to maxtextlines inclusive; filling 2 onward leaves only slot 1, which
  // holds "b".
  for (int i = 2; i <= maxtextlines; ++i) line(i).name = "l" + std::to_string(i);
  // No slot has this name and none is free, so the text goes to slot 1, which keeps its name "b".
  docommand("textout(overflow;x)");
  EXPECT_EQ(line(1).name, "b");
  EXPECT_EQ(line(1).realtext, "x");
}

TEST_F(TextLines, MovetextSpeedsAndWaits) {
  // The fields are the start position, the expected target, movespeed, the per-axis share in
  // speedxy and the expected waitcount, where -1 means untouched.
  struct Case {
    const char* statement;
    float fromx, fromy;
    int targetx, targety;
    double speed;
    float sharex, sharey;
    int wait;  // -1: no wait set
  };
  const Case cases[] = {
      // relative to the previous target (50, 20): 100 right, to y 0, in 500 ms
      {"movetext(a;+100;0;500ms;wait)", 50, 20, 150, 0, 4, 1, 0.2f, 26},
      {"movetext(a;10;10;4;wait)", 10, 410, 10, 10, 15, 0, 1, 27},
      {"movetext(a;10;10;4)", 10, 410, 10, 10, 15, 0, 1, -1},
      {"movetext(a;70;20;0;WAIT)", 50, 20, 70, 20, 9999, 1, 0, 1},
      {"movetext(a;70;20;12;wait)", 50, 20, 70, 20, 9999, 1, 0, 1},
      {"movetext(a;70;20;-40ms;wait)", 50, 20, 70, 20, 9999, 1, 0, 1},
      {"movetext(a;50;20;3;wait)", 50, 20, 50, 20, 18, 1, 0, 1},  // no distance
  };
  // Example from the first case: the target is (50+100, 0), the x distance of 100 outweighs the y
  // distance of 20, so x gets share 1 and y gets 20/100 = 0.2.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.statement);
    // Setting -1 before each case shows whether the statement set a wait at all.
    mv.waitcount = -1;
    RTextline& a = line(1);
    // Each case starts from a blank line, so nothing is carried over from the last case. sollpos
    // (50, 20) is the previous target that "+100" counts from.
    a = RTextline{};
    a.name = "a";
    a.pos = {k.fromx, k.fromy};
    a.sollpos = {50, 20};
    docommand(k.statement);
    EXPECT_EQ(a.sollpos.x, k.targetx);
    EXPECT_EQ(a.sollpos.y, k.targety);
    EXPECT_DOUBLE_EQ(a.movespeed, k.speed);
    EXPECT_FLOAT_EQ(a.speedxy.x, k.sharex);
    EXPECT_FLOAT_EQ(a.speedxy.y, k.sharey);
    EXPECT_EQ(mv.waitcount, k.wait);
  }
}

TEST_F(TextLines, MovetextInSkipModeOrAFunction) {
  // With a cutscene being skipped, the move is made instant: speed 9999, no movetime and no wait.
  mv.cutmode.incutscene = mv.cutmode.jumpover = true;
  docommand("movetext(a;300;0;2000ms;wait)");
  EXPECT_EQ(line(1).movespeed, 9999);
  EXPECT_EQ(line(1).movetime, 0);
  EXPECT_EQ(mv.waitcount, 0);

  // Clearing cutmode stops the skip from reaching the second half.
  mv.cutmode = Rcutmode{};
  mv.infunction = true;
  mv.currentfunction = 4;
  docommand("movetext(a;300;0;1000ms;wait)");
  // Inside a function, the wait goes to that function's slot, here slot 4, and the global
  // waitcount stays 0.
  EXPECT_EQ(mv.functionslots[4].warten, 51);
  EXPECT_EQ(mv.waitcount, 0);
}

TEST_F(TextLines, MovetextWithAWordForSpeedStopsAfterTheTarget) {
  // A word that is not a speed still sets the target, but movespeed 0 keeps the line still and the
  // word is reported.
  docommand("movetext(a;30;40;quick)");
  EXPECT_EQ(line(1).sollpos.x, 30);
  EXPECT_EQ(line(1).sollpos.y, 40);
  EXPECT_EQ(line(1).movespeed, 0);
  EXPECT_TRUE(logged("quick"));
}

TEST_F(TextLines, AlignBindHideAndShow) {
  // Modes match in any case. "middle" is not a mode and ends at 0, the same value "left" set
  // before it.
  const std::pair<const char*, int> aligns[] = {
      {"center", 1}, {"RIGHT", 2}, {"left", 0}, {"middle", 0}};
  for (const auto& [mode, value] : aligns) {
    docommand(std::string("textalign(a;") + mode + ")");
    EXPECT_EQ(line(1).align, value) << mode;
  }

  struct Bind {
    const char* target;
    int binded;
    const char* text;
  };
  const Bind binds[] = {{"Inventory", 1, "inventory"}, {"menu", 2, ""}, {"any", 3, ""},
                        {"TaskBar", 4, ""}};
  // The binds run in order. Only the inventory bind stores a lower-case bindtext, and each later
  // bind leaves bindtext empty again.
  for (const Bind& b : binds) {
    docommand(std::string("bindtext(a;") + b.target + ")");
    EXPECT_EQ(line(1).binded, b.binded) << b.target;
    EXPECT_EQ(line(1).bindtext, b.text) << b.target;
  }

  // Slot 1 already holds "a" from the align and bind commands, so "b" takes slot 2.
  docommand("textout(b;bee)");
  docommand("texthide(b)");
  EXPECT_TRUE(line(2).goesdown);
  docommand("hidealltext()");
  EXPECT_TRUE(line(1).goesdown);
  // hidealltext marks every slot up to the last, including the empty ones.
  EXPECT_TRUE(line(maxtextlines).goesdown);

  // A nonzero fadetime shows that showalltext resets it to 0.
  line(2).fadetime = 4;
  docommand("showalltext()");
  EXPECT_TRUE(line(2).zeigen);
  EXPECT_FALSE(line(2).goesdown);
  EXPECT_EQ(line(2).fadetime, 0);
  EXPECT_FALSE(line(1).zeigen);  // no text
  EXPECT_TRUE(line(1).goesdown);
}

TEST_F(TextLines, SetfontForACharacterOrAllSpeech) {
  // textfont is the speech font for all characters, and maxfont is roomchars[1].usefont, which the
  // name Max in any case selects.
  struct Case {
    const char* statement;
    int textfont, maxfont;
  };
  const Case cases[] = {
      {"setfont(2;Max)", 1, 2},
      {"setfont(3;nobody)", 3, -1},
      {"setfont(3)", 3, -1},
      {"setfont(4)", 1, -1},  // beyond fontcount
      {"setfont(0;max)", 1, -1},
  };
  for (const Case& k : cases) {
    // Both fonts are reset before each case, so each case is judged on its own.
    mv.textfont = 1;
    mv.roomchars[1].usefont = -1;
    docommand(k.statement);
    EXPECT_EQ(mv.textfont, k.textfont) << k.statement;
    EXPECT_EQ(mv.roomchars[1].usefont, k.maxfont) << k.statement;
  }
}

TEST_F(TextLines, InfoTextColoursAndSpeechSettings) {
  // TRUE gives the prefix 1 and "yes" gives 0; the text is expanded, so [n] becomes 7.
  docommand("showinfo(Lamp [n];TRUE)");
  EXPECT_EQ(mv.infotext, "1Lamp 7");
  docommand("showinfo(Lamp;yes)");
  EXPECT_EQ(mv.infotext, "0Lamp");

  docommand("infotextcolor(1;2;3)");
  // 1 + 2·256 + 3·65536 = 197121.
  EXPECT_EQ(mv.infocolor, 1 + 2 * 256 + 3 * 65536);
  docommand("offtextcolor(256;[n];+1)");  // a leading operator starts from 0
  // 256 is cut to 8 bits and gives 0, [n] gives 7 and "+1" counts from 0, which gives 67328.
  EXPECT_EQ(mv.offspeechcolor, 0 + 7 * 256 + 1 * 65536);

  const std::pair<const char*, int> speeds[] = {
      {"textspeed(FAST)", 2}, {"textspeed(slow)", 4}, {"textspeed(\"fast\")", 3}, {"textspeed()", 3}};
  for (const auto& [statement, level] : speeds) {
    docommand(statement);
    EXPECT_EQ(mv.textspeedlevel, level) << statement;
  }

  // The words are read in any case.
  docommand("textenabled(false)");
  EXPECT_FALSE(mv.textshown);
  docommand("textenabled(True)");
  EXPECT_TRUE(mv.textshown);
}

}  // namespace
