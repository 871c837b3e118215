// Fields, bracket arguments, trimming and the character substitutions.
#include "gamedata/textfields.h"

#include <gtest/gtest.h>

#include "gamedata/codepage.h"

using namespace qv;

TEST(TextFields, GetFieldTrimsAndDropsOneQuoteAtEachEnd) {
  const struct {
    const char* text;
    int n;
    const char* field;
  } cases[] = {
      {"a;\"  b \";c", 2, "  b "},  // quotes keep the blanks inside
      {";b", 1, ""},
      {";b", 2, "b"},
      {"a", 3, ""},
      {"a;;c", 2, ""},
      {"\" x ;y", 1, " x"},  // a quote at one end only loses that one
      {"x\" ;", 1, "x"},
      {"\"\"\"", 1, "\""},
      {"\t a \t;b", 1, "\t a \t"},  // only spaces are trimmed
      {"a;b;c", 3, "c"},
      {"a;b", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(getfield(c.text, c.n), c.field) << c.text << " #" << c.n;
  // One pass over the text gives every field as getfield does.
  for (const auto& c : cases) {
    const std::vector<std::string> all = getfields(c.text, 4);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(all[n - 1], getfield(c.text, n)) << c.text << " #" << n;
  }
}

TEST(TextFields, BracketArgumentDoesNotNest) {
  const struct {
    const char* text;
    const char* arg;
  } cases[] = {{"walk ( hero ; 5 )", "hero ; 5"},
               {"stop", ""},
               {"a(b(c)d)", "b(c"},
               {"say(  open end", "open end"},
               {"x()", ""}};
  for (const auto& c : cases) EXPECT_EQ(bracketarg(c.text), c.arg) << c.text;
}

TEST(TextFields, CaseAndSubstitutionsTouchOnlyTheirBytes) {
  EXPECT_EQ(trimblanks("   "), "");
  EXPECT_EQ(lowercase("AbC\xC4\xD6-Z"), "abc\xC4\xD6-z");  // code-page letters stay
  EXPECT_EQ(commatodot("1,5;2,25"), "1.5;2.25");
  EXPECT_EQ(macrontosemi("a\xAF"
                         "b\xAF"),
            "a;b;");
}

// In 932 a trail byte is no letter and no macron, whatever single byte it equals.
TEST(TextFields, TrailBytesOf932AreNeverLettersOrMacrons) {
  ASSERT_TRUE(setgamecodepage(932));
  EXPECT_EQ(lowercase("W\x83\x41Z\x81\x5B" "B"), "w\x83\x41z\x81\x5B" "b");  // ア, ー
  EXPECT_EQ(lowercase("A\x83"), "a\x83");                              // a lead byte at the end
  EXPECT_EQ(macrontosemi("\x83\xAF\xAF" "a\xAF"), "\x83\xAF;a;");      // Σ keeps its trail byte
  ASSERT_TRUE(setgamecodepage(defaultcodepage));
  EXPECT_EQ(lowercase("W\x83\x41"), "w\x83\x61");
}
