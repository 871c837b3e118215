// Glyph mapping by charset name, and the byte tables built from it.
#include "gamedata/glyphmap.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace qv
