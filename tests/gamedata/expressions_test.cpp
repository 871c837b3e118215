// Variables in brackets, the integer expression evaluator and language references.
#include "gamedata/expressions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gamedata/clock.h"
#include "gamedata/errors.h"
#include "gamedata/limits.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"

using namespace qv;

namespace {

// Each test starts from freshly reset main variables, six game variables in slots 1 to 6 and a
// clock that stays fixed until a test moves it; the clock pointer is handed over in SetUp and
// taken back in TearDown, so it does not outlive the fixture's clock member.
class Expressions : public ::testing::Test {
 protected:
  void SetUp() override {
    // Resetting first keeps values set by an earlier test, such as focuschar or roomcount, out of
    // this one.
    resetmainvars();
    setgameclock(&clock);
    setnum(1, "x", 4);
    setnum(2, "neg", -3);
    setnum(3, "half", 1.25);
    setstring(4, "word", "abc");
    setstring(5, "blank", "");
    setstring(6, "door", "door1");
  }
  void TearDown() override { setgameclock(nullptr); }

  // Stores the whole-number part in wert and the exact value in kommawert: 1.25 gives wert 1, and
  // the tests below show [half] expanding to 1 or 1.25 by the real flag, while calcexpr computes
  // with 1.25.
  static void setnum(int slot, const char* name, double v) {
    Rgameint& g = mv.gameints[slot];
    g.name = name;
    g.wert = static_cast<int>(v);
    g.kommawert = v;
  }
  // A string variable keeps its text; using one in arithmetic throws ConvertError, as the rounding
  // test shows.
  static void setstring(int slot, const char* name, const char* text) {
    Rgameint& g = mv.gameints[slot];
    g.name = name;
    g.isstring = true;
    g.text = text;
  }
  // maxobj is only ever raised, so placing a lower slot later does not hide a higher one already
  // placed; slots above maxobj are not searched.
  static void placeobject(int room, int slot, const char* instance, int state, TPoint2 pos) {
    Rroom& r = mv.rooms[room];
    r.maxobj = std::max(r.maxobj, slot);
    r.objekt[slot].instance = instance;
    r.objekt[slot].zustand = state;
    r.objekt[slot].position = pos;
  }

  // A fixed moment lets the clock test compare hours, minutes and seconds exactly; set() moves it
  // later.
  FixedClock clock{encodedatetime(2024, 3, 9, 10, 5, 9)};
};

struct Case {
  const char* text;
  const char* result;
};

// ':' rounds its quotient at once while '/' keeps the fraction to the end, and halves round to the
// even neighbour: 10:4*3 is 2.5 rounded to 2, times 3, giving 6, while 6/4+6/4 is 1.5+1.5 = 3.
// Halves: 7/2 = 3.5 gives 4, 5/2 = 2.5 gives 2, 2.5*3 = 7.5 gives 8. A leading < or > is copied to
// the result, a trailing operator adds nothing and empty text gives 0.
TEST_F(Expressions, CalcExprPrecedenceSignsAndRounding) {
  const Case cases[] = {
      {"2+3*4", "14"},   {"10-2*3", "4"},   {"7:2", "4"},      {"5:2", "2"},      {"5*-3", "-15"},
      {"3+", "3"},       {"1-2-3", "-4"},   {"8/4*3", "6"},    {"10:4*3", "6"},   {"7/2", "4"},
      {"5/2", "2"},      {" 2 + 2 ", "4"},  {"", "0"},         {"<[x]+1", "<5"},  {">2*3", ">6"},
      {"9-[neg]", "12"}, {"[neg]+1", "-2"}, {"[half]*2", "2"}, {"[half]*4", "5"}, {"2.5*3", "8"},
      {"6/4+6/4", "3"},  {"1-2*3+4", "-1"},
  };
  for (const auto& c : cases) EXPECT_EQ(calcexpr(c.text), c.result) << c.text;
}

// Text that opens with an operator continues from mv.exprresult: 12 with "-3+1" is 12-3+1 = 10, 12
// with ":5" is 2.4 rounded to 2, and -3 with "-5" gives -8, so the leading minus is subtraction,
// not a sign.
TEST_F(Expressions, CalcExprRelativeToTheCurrentValue) {
  const struct {
    double current;
    const char* text;
    const char* result;
  } cases[] = {
      {12, "+5", "17"},  {12, "-3+1", "10"},   {12, "*2", "24"}, {12, ":5", "2"},
      {12, "/8", "2"},   {-3, "+5", "2"},      {-3, "-5", "-8"}, {2.5, "*2", "5"},
      {12, "<+5", "<5"},  // after the prefix a sign is the number's own
      {12, "[neg]+1", "-2"}};  // a negative first variable is no operator
  for (const auto& c : cases) {
    mv.exprresult = c.current;
    EXPECT_EQ(calcexpr(c.text), c.result) << c.current << " " << c.text;
    EXPECT_EQ(mv.exprresult, c.current);  // read, never written
  }
}

// mv.exprrounded gets the exact result cut to three decimals, 7/3 giving 2.333, but only when a
// value is computed: blank text still returns 0, and a ConvertError from a string variable, a
// minus with no number or a comma as decimal mark leaves the earlier 2.333.
TEST_F(Expressions, CalcExprKeepsThreeDecimalsOnlyOfASuccessfulResult) {
  EXPECT_EQ(calcexpr("7/3"), "2");
  EXPECT_DOUBLE_EQ(mv.exprrounded, 2.333);
  EXPECT_EQ(calcexpr("  "), "0");
  EXPECT_DOUBLE_EQ(mv.exprrounded, 2.333);
  EXPECT_THROW(calcexpr("[word]+1"), ConvertError);
  EXPECT_THROW(calcexpr("5*-"), ConvertError);
  EXPECT_THROW(calcexpr("2,5+1"), ConvertError);
  EXPECT_DOUBLE_EQ(mv.exprrounded, 2.333);
  EXPECT_EQ(calcexpr("[half]"), "1");
  EXPECT_DOUBLE_EQ(mv.exprrounded, 1.25);
}

// Operators are counted, signs are not: 1 followed by 24 "+1" is 25, and 24 "+-1" is 1-24 = -23;
// one more operator, with or without a number after it, throws ConvertError.
TEST_F(Expressions, CalcExprTakesAtMost24Operators) {
  std::string text = "1";
  for (int i = 0; i < 24; ++i) text += "+1";
  EXPECT_EQ(calcexpr(text), "25");
  std::string signs = "1";
  for (int i = 0; i < 24; ++i) signs += "+-1";  // a sign after an operator is no operator
  EXPECT_EQ(calcexpr(signs), "-23");
  EXPECT_THROW(calcexpr(text + "+1"), ConvertError);
  EXPECT_THROW(calcexpr(text + "+"), ConvertError);  // a trailing operator is the 25th
}

// When the value is no Integer, from division by zero or from leaving the 32-bit range
// (3000000000, 99999*99999 = 9999800001, 1e308*10), the digits become 0, a < prefix stays,
// mv.exprrounded becomes 0, and one console line starting with enginemark quotes the expression.
TEST_F(Expressions, CalcExprWithoutAnIntegerValueGivesZeroAndAWarning) {
  const Case cases[] = {{"1/0", "0"},         {"0/0", "0"},     {"1:0", "0"},
                        {"-1/0", "0"},        {"<1/0", "<0"},   {"3000000000", "0"},
                        {"99999*99999", "0"}, {"1e308*10", "0"}};
  for (const auto& c : cases) {
    // Cleared per case so the size check counts only this expression's warning.
    mv.konsole.liste.clear();
    // A non-zero start value shows that the failure really writes 0.
    mv.exprrounded = 5;
    EXPECT_EQ(calcexpr(c.text), c.result) << c.text;
    EXPECT_EQ(mv.exprrounded, 0) << c.text;
    ASSERT_EQ(mv.konsole.liste.size(), 1u) << c.text;
    EXPECT_EQ(mv.konsole.liste[0][0], enginemark);
    EXPECT_NE(mv.konsole.liste[0].find(c.text), std::string::npos);
  }
  EXPECT_EQ(calcexpr("2147483647"), "2147483647");  // the largest Integer is still one
}

// The two forms differ where a name is unknown or has nothing to give: the full form writes 0, the
// plain one empty text. Names are lower-cased, an unclosed bracket drops the rest of the text, and
// a negative value at the very start of the full expansion is written with ~ instead of -, while a
// later one keeps its minus.
TEST_F(Expressions, ExpandDefaultsAndTheEmptyName) {
  const struct {
    const char* text;
    const char* full;   // expandvars
    const char* plain;  // expandvars1
  } cases[] = {
      {"[nosuch]", "0", ""},
      {"[empty]", "", ""},
      {"[blank]", "", ""},  // a string variable found keeps its empty text
      {"[word]", "abc", "abc"},
      {"[actiontext]", "", ""},
      {"[currentroom]", "", ""},
      {"[objx:nothing]", "0", ""},
      {"a[X]b", "a4b", "a4b"},  // names are lower-cased
      {"[leftbracket]x[rightbracket]", "(x)", "(x)"},
      {"open [x", "open ", "open "},
      {"[]", "0", ""},
      {"[neg]", "~3", "-3"},
      {"x[neg]", "x-3", "x-3"},
      {"[neg]+[neg]", "~3+-3", "-3+-3"},
      {"[mousex]", "0", "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(expandvars(c.text, false), c.full) << c.text;
    EXPECT_EQ(expandvars1(c.text, false), c.plain) << c.text;
  }
}

// With the real flag the exact value is written, 1.25; without it the whole part, 1; a whole
// number gets no decimals either way.
TEST_F(Expressions, ExpandRealFlagChoosesTheExactValue) {
  EXPECT_EQ(expandvars("[half]", true), "1.25");
  EXPECT_EQ(expandvars("[half]", false), "1");
  EXPECT_EQ(expandvars("[x]", true), "4");
}

// door1 sits in room 2 slot 4 and in room 3 slots 1 and 2. The inner [door] becomes door1 first;
// the later room, 3, wins and within it slot 1, so the state is 7. Coordinates round half to even:
// the lamp at 1.5, -2.5 gives 2 and -2, and a negative first value again shows ~.
TEST_F(Expressions, ExpandObjectsByNestedNameLaterRoomWins) {
  mv.roomcount = 3;
  placeobject(2, 4, "door1", 3, {10.5f, 21.5f});
  placeobject(3, 1, "door1", 7, {30.0f, 40.0f});
  placeobject(3, 2, "door1", 8, {50.0f, 60.0f});  // the first in its room counts
  placeobject(1, 1, "lamp", 2, {1.5f, -2.5f});
  EXPECT_EQ(expandvars("[obj:[door]]", false), "7");
  EXPECT_EQ(expandvars("[objx:[door]]/[objy:[door]]", false), "30/40");
  EXPECT_EQ(expandvars("[objx:lamp] [objy:lamp]", false), "2 -2");
  EXPECT_EQ(expandvars("[objy:lamp] [objx:lamp]", false), "~2 2");
  EXPECT_EQ(expandvars(" [objy:lamp]", false), " -2");
  EXPECT_EQ(expandvars1("[obj:lamp]", false), "");  // no state rule on the inner level
  EXPECT_EQ(expandvars1("[objx:lamp]", false), "2");
  // [a[x] is read as one unknown name, which gives empty text, and b] is left as it stands.
  EXPECT_EQ(expandvars1("[a[x]b]", false), "b]");  // no inner level either

  mv.roomcount = 2;  // rooms past the count are not searched
  // With room 3 out of reach, room 2's door1 answers: state 3, and x 10.5 rounded to even, 10.
  EXPECT_EQ(expandvars("[obj:[door]] [objx:[door]]", false), "3 10");
  mv.rooms[2].maxobj = 3;  // nor slots past the room's object count
  EXPECT_EQ(expandvars("[obj:[door]]", false), "0");
}

// [charx], [chary] and [charzoom] without a name use mv.focuschar; with no focus, or a focus or
// name that matches no room character, each gives 0. x 100.5 prints as 100, while the zoom keeps
// its fraction, 1.5.
TEST_F(Expressions, ExpandCharacterNamesThroughTheFocus) {
  Rroomchar& hero = mv.roomchars[5];
  hero.instance = "hero";
  hero.position = {100.5f, 50.0f};
  hero.walkpixel = {0.0f, 0.5f};
  hero.zoom = 1.5;

  EXPECT_EQ(expandvars("[charx],[chary],[charzoom]", false), "0,0,0");  // no focus
  EXPECT_EQ(expandvars1("[charx]", false), "0");
  EXPECT_EQ(expandvars("[charx:hero],[chary:hero],[charzoom:hero]", false), "100,50,1.5");
  EXPECT_EQ(expandvars("[charx:nobody]", false), "0");
  mv.focuschar = "hero";
  EXPECT_EQ(expandvars("[charx],[chary],[charzoom]", false), "100,50,1.5");
  mv.focuschar = "ghost";
  EXPECT_EQ(expandvars("[charx]", false), "0");
}

// [roomx] and [roomy] divide the room position by mv.cellsize and keep the whole part: 250/20 =
// 12.5 gives 12 and 99/20 = 4.95 gives 4. The room name gets a capital first letter, and hours,
// minutes and seconds are padded to two digits while day and month are not.
TEST_F(Expressions, ExpandClockRoomAndPointer) {
  mv.mousexy = {320, -4};
  mv.rooms[4].name = "kitchen";
  mv.rooms[4].position = {250, 99};
  mv.currentroom = 4;
  mv.cellsize = 20;
  EXPECT_EQ(expandvars("[hour]:[minute]:[second] [day].[month].[year]", false),
            "10:05:09 9.3.2024");
  EXPECT_EQ(expandvars("[currentroom] [roomx] [roomy] [mousex] [mousey]", false),
            "Kitchen 12 4 320 -4");
  mv.cellsize = 0;  // before the walk map is known
  EXPECT_EQ(expandvars("[roomx]", false), "0");
  // 600 milliseconds round the last second up, and the carry runs through minutes into hours,
  // giving 24:00:00 rather than wrapping to 00.
  clock.set(encodedatetime(2024, 3, 9, 23, 59, 59, 600));
  EXPECT_EQ(expandvars("[hour]:[minute]:[second]", false), "24:00:00");
}

// A |# reference takes five digits as an index. langtext looks it up in the named list of the
// original language only when the text starts with the reference, ignoring what follows. langrow
// reads the row of the current language: an index past the rows throws ListError, and a non-digit,
// a space or missing digits throw ConvertError.
TEST_F(Expressions, LanguageReferences) {
  mv.originlang.speech = {"zero", "one", "two"};
  mv.langs[2].row = {"first", "second"};
  EXPECT_EQ(langtext("|#00002 trailing text", "speech"), "two");
  EXPECT_EQ(langtext("plain |#00001", "speech"), "plain |#00001");
  EXPECT_THROW(langrow("|#00001"), ListError);  // the original language has no rows
  mv.langnum = 2;
  EXPECT_EQ(langrow("|#00001"), "second");
  EXPECT_THROW(langrow("|#00002"), ListError);
  EXPECT_THROW(langrow("|#0000x"), ConvertError);
  EXPECT_THROW(langrow("|# 0001"), ConvertError);
  EXPECT_THROW(langrow("|#"), ConvertError);
}

}  // namespace

namespace {

// A text variable far longer than an expansion may be, a text that names it
// many times and a plain text as long: each result stops at the limit, with
// one message.
TEST_F(Expressions, ExpansionStopsAtItsLimit) {
  const std::size_t limit = limits().expandchars;
  mv.gameints[7].name = "big";
  mv.gameints[7].isstring = true;
  // Three times the limit, so a single [big] already overflows on its own.
  mv.gameints[7].text = std::string(3 * limit, 'b');
  std::string many;
  for (int i = 0; i < 1000; ++i) many += "[big]";
  mv.konsole.liste.clear();
  // Each result is cut to exactly limit characters, in both expansion forms and also for plain
  // text with no brackets at all.
  for (const std::string& text : {std::string("[big]"), "a" + many, std::string(2 * limit, 'p')}) {
    EXPECT_EQ(expandvars(text, false).size(), limit);
    EXPECT_EQ(expandvars1(text, false).size(), limit);
  }
  // Said once: the repeats within the repeat window are only counted.
  ASSERT_EQ(mv.konsole.liste.size(), 1u);
  EXPECT_NE(mv.konsole.liste[0].find("expand to more than " + std::to_string(limit) + " characters"),
            std::string::npos);
  mv.konsole.liste.clear();
  EXPECT_EQ(expandvars("[word] [x]", false), "abc 4");  // below the limit nothing changes or is said
  EXPECT_TRUE(mv.konsole.liste.empty());
}

}  // namespace
