// Glyph mapping by charset name, and the byte tables built from it.
#include "gamedata/glyphmap.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace qv {
namespace {

TEST(GlyphCode, ByCharsetName) {
  struct Case {
    const char* charset;
    char16_t code;
    int glyph;
  } cases[] = {
      {"cyrillic", u'\u0416', 0xC6},
      {"westerneurope", u'\u0416', 0x16},  // the low byte, whatever the character
      {"easteurope", u'\u20AC', 0x80},
      {"westerneurope", u'\u20AC', 0xAC},
      {"japanese", u'\uFF71', 0xB1},
      {"japanese", u'\uFF9F', 0xDF},
      {"japanese", u'\u6F22', 32},          // kanji are no single bytes
      {"japanese", u'\\', '\\'},
      {"greek", u'\u0391', 0xC1},
      {"Greek", u'\u0391', 32},             // names compare case-sensitively
      {"Greek", u'A', 32},
      {"", u'A', 32},
      {"turkish", u'\u011E', 0xD0},
      {"hebrew", u'\u05D0', 0xE0},
      {"arabic", u'\u0627', 0xC7},
      {"baltic", u'\u0160', 0xD0},
      {"vietnamese", u'\u0110', 0xD0},
      {"cyrillic", u'\n', '\n'},            // control characters are the code page's too
      {"cyrillic", u'\u00C6', 32},          // not in the code page: the space glyph
      {"easteurope", u'\u0081', 32},        // an undefined byte is never produced
      {"easteurope", u'\u0100', 32},        // no best fit
  };
  for (const Case& c : cases)
    EXPECT_EQ(glyphcode(c.charset, c.code), c.glyph)
        << c.charset << " U+" << std::hex << int{c.code};
}

TEST(GlyphTable, TextBytesThroughTheirCodePage) {
  struct Case {
    const char* charset;
    int textcodepage;
    unsigned char byte;
    int glyph;
  } cases[] = {
      {"cyrillic", 1251, 0xC6, 0xC6},
      {"cyrillic", 1252, 0xC6, 32},  // "AE" has no Cyrillic glyph
      {"westerneurope", 1252, 0xC6, 0xC6},
      {"westerneurope", 1252, 0x80, 0xAC},
      {"westerneurope", 1252, 0x81, 32},  // undefined in the text's code page
      {"easteurope", 1252, 0x80, 0x80},
      {"japanese", 932, 0xB1, 0xB1},
      {"nonsense", 1252, 'A', 32},
  };
  for (const Case& c : cases)
    EXPECT_EQ(glyphtable(c.charset, c.textcodepage)[c.byte], c.glyph)
        << c.charset << " cp " << c.textcodepage << " byte " << int{c.byte};
  EXPECT_EQ(&glyphtable("greek", 1253), &glyphtable("greek", 1253));
}

// A character of two bytes is one glyph: the space glyph where the font's
// charset lacks it, its own where the charset has it.
TEST(GlyphTable, CharactersOfTwoBytesAreOneGlyph) {
  struct Case {
    const char* charset;
    const char* text;
    std::vector<int> glyphs;
  } cases[] = {
      {"japanese", "A\xB1\xB2\xB3\x8A\xBF-z\xDF", {0x41, 0xB1, 0xB2, 0xB3, 32, 0x2D, 0x7A, 0xDF}},
      {"japanese", "\x95\x5C!", {32, '!'}},        // a trail byte that is "\\" alone
      {"japanese", "a\x8A", {'a', 32}},             // a lead byte at the end
      {"japanese", "\x8A-", {32, '-'}},             // a lead byte before a byte that cannot follow
      {"greek", "\x83\x9F", {0xC1}},               // a Greek letter of two bytes has its Greek glyph
      {"westerneurope", "\x8A\xBF", {0x22}},        // the low byte of U+6F22
  };
  for (const Case& c : cases) {
    const GlyphTable& table = glyphtable(c.charset, 932);
    std::vector<int> glyphs;
    const std::string_view text = c.text;
    for (std::size_t i = 0; i < text.size();) glyphs.push_back(table.next(text, i));
    EXPECT_EQ(glyphs, c.glyphs) << c.charset << " " << c.text;
  }
  // Single-byte code pages go byte by byte, lead bytes of 932 included.
  const GlyphTable& western = glyphtable("westerneurope", 1252);
  std::size_t i = 0;
  EXPECT_EQ(western.next("\x8A\xBF", i), 0x60);  // S caron: U+0160
  EXPECT_EQ(i, 1u);
}

}  // namespace
}  // namespace qv
