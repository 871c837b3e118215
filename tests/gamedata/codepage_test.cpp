// Code-page tables and the UTF-8 edges.
#include "gamedata/codepage.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qv {
namespace {

constexpr int allcodepages[] = {874, 932, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};

TEST(CodePage, BytesAreTheCodePagesCharacters) {
  struct Case {
    int cp;
    unsigned char byte;
    char32_t ch;
  } cases[] = {
      {1252, 0x80, 0x20AC}, {1252, 0xFC, 0x00FC}, {1250, 0x80, 0x20AC}, {1251, 0xC6, 0x0416},
      {1253, 0xC1, 0x0391}, {1255, 0xE0, 0x05D0}, {1256, 0xC7, 0x0627}, {1257, 0xC0, 0x0104},
      {932, 0xB1, 0xFF71},  {932, 0x5C, 0x005C},  {932, 0x7E, 0x007E},  {1252, 0x0A, 0x000A},
      {1252, 0x00, 0x0000},
      // The converters of these two hold a plain letter back for a combining
      // mark that might follow: the letter must still come out.
      {1258, 0x41, 0x0041}, {1255, 0x41, 0x0041}, {1258, 0xEC, 0x0301},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cp " << c.cp << " byte " << int{c.byte});
    EXPECT_EQ(codepage(c.cp).tochar(c.byte), c.ch);
    EXPECT_EQ(codepage(c.cp).tobyte(c.ch), c.byte);
  }
}

TEST(CodePage, UndefinedBytesAreNeverProduced) {
  EXPECT_EQ(codepage(1252).tochar(0x81), nochar);
  EXPECT_EQ(codepage(1252).tobyte(0x0081), -1);
  EXPECT_EQ(codepage(1253).tochar(0xAA), nochar);
  // 932's lead bytes and the bytes outside its single-byte part.
  for (unsigned char b : {0x80, 0x81, 0x9F, 0xA0, 0xE0, 0xFC, 0xFD, 0xFF})
    EXPECT_EQ(codepage(932).tochar(b), nochar) << int{b};
  // No best fit: a letter the code page lacks has no byte, not its look-alike.
  EXPECT_EQ(codepage(1252).tobyte(0x0100), -1);
  EXPECT_EQ(codepage(932).tobyte(0x6F22), -1);
}

TEST(CodePage, EveryDefinedByteComesBack) {
  for (int cp : allcodepages) {
    const CodePage& page = codepage(cp);
    int defined = 0;
    for (int b = 0; b < 256; ++b) {
      char32_t c = page.tochar(static_cast<unsigned char>(b));
      if (c == nochar) continue;
      ++defined;
      EXPECT_EQ(page.tobyte(c), b) << "cp " << cp;
    }
    EXPECT_GE(defined, cp == 932 ? 191 : 200) << "cp " << cp;
  }
}

TEST(CodePage, UnknownNumbersAreRefused) {
  EXPECT_FALSE(knowncodepage(437));
  EXPECT_THROW(codepage(437), std::invalid_argument);
  ASSERT_EQ(gamecodepage(), defaultcodepage);
  EXPECT_FALSE(setgamecodepage(65001));
  EXPECT_EQ(gamecodepage(), defaultcodepage);
  EXPECT_TRUE(setgamecodepage(1251));
  EXPECT_EQ(toutf8("\xC6"), "\xD0\x96");
  EXPECT_TRUE(setgamecodepage(defaultcodepage));
}

TEST(CodePage, Utf8Edges) {
  EXPECT_EQ(toutf8("Gr\xFC\xDF \x80", 1252), "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC");
  EXPECT_EQ(toutf8("a\x81", 1252), "a\xEF\xBF\xBD");
  EXPECT_EQ(fromutf8("Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC", 1252), "Gr\xFC\xDF \x80");
  EXPECT_EQ(fromutf8("\xE6\xBC\xA2!", 1252), "?!");
  EXPECT_EQ(fromutf8("\xE6\xBC\xA2!", 1252, ""), "!");
  EXPECT_EQ(fromutf8("\xF0\x9F\x98\x80", 1252), "?");
  // Halfwidth katakana are single bytes of 932; kanji are not.
  EXPECT_EQ(fromutf8("\xEF\xBD\xB1\xE6\xBC\xA2", 932), "\xB1?");
  // A precomposed Vietnamese letter is its letter and its tone mark.
  EXPECT_EQ(fromutf8("\xE1\xBA\xBF", 1258), "\xEA\xEC");
  EXPECT_EQ(toutf8("\xEA\xEC", 1258), "\xC3\xAA\xCC\x81");
}

TEST(CodePage, MalformedUtf8IsMissingByteByByte) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"\xC3", "?"},              // cut short
      {"\xC0\x80", "??"},         // overlong
      {"\xED\xA0\x80", "???"},    // a surrogate
      {"\xF5\x80\x80\x80", "????"},
      {"\xC3x", "?x"},            // a continuation byte missing
      {"\x80" "a", "?a"},
  };
  for (const Case& c : cases) EXPECT_EQ(fromutf8(c.in, 1252), c.out) << c.in;
}

}  // namespace
}  // namespace qv
