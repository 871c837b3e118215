// Code-page tables and the UTF-8 edges.
#include "gamedata/codepage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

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
  // Halfwidth katakana are single bytes of 932; kanji are two.
  EXPECT_EQ(fromutf8("\xEF\xBD\xB1\xE6\xBC\xA2", 932), "\xB1\x8A\xBF");
  // A precomposed Vietnamese letter is its letter and its tone mark.
  EXPECT_EQ(fromutf8("\xE1\xBA\xBF", 1258), "\xEA\xEC");
  EXPECT_EQ(toutf8("\xEA\xEC", 1258), "\xC3\xAA\xCC\x81");
}

// 932: a lead byte and its trail byte are one character.
TEST(CodePage, DoubleBytesOf932) {
  const CodePage& page = codepage(932);
  struct Case {
    const char* text;
    std::vector<char32_t> chars;
  } cases[] = {
      {"A\xB1\x8A\xBF-", {U'A', 0xFF71, 0x6F22, U'-'}},
      {"\x95\x5C\x81\x7C", {0x8868, 0xFF0D}},  // trail bytes that are "\\" and "|" alone
      {"a\x8A", {U'a', nochar}},                  // a lead byte at the end
      {"\x8A a", {nochar, U' ', U'a'}},            // before a byte that cannot follow it
      {"\x8A\x7F", {nochar, 0x7F}},
      {"\x85\x40", {nochar}},                     // a pair the code page leaves undefined
  };
  for (const Case& c : cases) {
    std::vector<char32_t> read;
    const std::string_view text = c.text;
    for (std::size_t i = 0; i < text.size();) read.push_back(page.next(text, i));
    EXPECT_EQ(read, c.chars) << c.text;
  }
  // A character with several pairs is written as the one Windows writes.
  struct Written {
    char32_t ch;
    const char* bytes;
  } written[] = {{0x6F22, "\x8A\xBF"}, {0x2252, "\x81\xE0"}, {0x2170, "\xFA\x40"},
                 {0x2160, "\x87\x54"}, {0xFFE2, "\x81\xCA"}, {0xFF71, "\xB1"}};
  for (const Written& w : written) {
    std::string out;
    EXPECT_TRUE(page.append(out, w.ch));
    EXPECT_EQ(out, w.bytes) << std::hex << static_cast<unsigned>(w.ch);
  }
  std::string out;
  EXPECT_FALSE(page.append(out, 0x00E9));  // no e acute in 932
  EXPECT_FALSE(codepage(1252).append(out, 0x6F22));
  EXPECT_EQ(out, "");

  EXPECT_EQ(toutf8("Bars \xB6\xC5\x8A\xBF\x8E\x9A", 932), "Bars \uFF76\uFF85\u6F22\u5B57");
  EXPECT_EQ(toutf8("\x83\x41\x83\x43", 932), "\u30A2\u30A4");
  EXPECT_EQ(toutf8("\x81\x41\x81\x43", 932), "\u3001\uFF0C");
  EXPECT_EQ(toutf8("x\x8A", 932), "x\uFFFD");
  EXPECT_EQ(fromutf8("Bars \uFF76\uFF85\u6F22\u5B57\u8868", 932), "Bars \xB6\xC5\x8A\xBF\x8E\x9A\x95\x5C");
  EXPECT_EQ(fromutf8("\u00E9\u6F22", 932), "?\x8A\xBF");
}

// The game's code page for one test, 1252 again after it.
struct GamePage {
  explicit GamePage(int cp) { EXPECT_TRUE(setgamecodepage(cp)); }
  ~GamePage() { setgamecodepage(defaultcodepage); }
};

// The character walk of the scanners is CodePage::next's: each syntax byte is
// a trail byte after a lead, a character of its own anywhere else.
TEST(CodePage, ScannersWalkTheCharactersNextReads) {
  const GamePage page(932);
  ASSERT_TRUE(gamemultibyte());
  int trails = 0;
  for (int b = 0x40; b <= 0x7E; ++b) {
    const char c = static_cast<char>(b);
    const std::string pair = std::string("\x83") + c;  // a trail byte
    SCOPED_TRACE(testing::Message() << "byte " << b);
    EXPECT_EQ(charsize(pair, 0), 2u);
    EXPECT_EQ(charcount(pair), 1u);
    EXPECT_EQ(findchar(pair, c), std::string::npos);
    EXPECT_FALSE(endswithchar(pair, c));
    EXPECT_EQ(findchar("0" + pair + c, c), 3u);
    EXPECT_TRUE(endswithchar(pair + c, c));
    TrailBytes t;
    EXPECT_FALSE(t.trail(0x83));
    EXPECT_TRUE(t.trail(static_cast<unsigned char>(b)));
    EXPECT_FALSE(t.trail(static_cast<unsigned char>(b)));
    ++trails;
  }
  EXPECT_EQ(trails, 63);
  struct Case {
    std::string text;
    std::vector<std::size_t> starts;  // of each character
  } cases[] = {
      {"a\x83", {0, 1}},                 // a lead byte at the end
      {"\x83;\x83(", {0, 1, 2, 3}},      // before bytes that cannot follow it
      {"\x83\x7F\x83 ", {0, 1, 2, 3}},
      {"\x83\xFD\x83\xFC", {0, 1, 2}},   // 0xFD cannot follow, 0xFC can
      {"\x95\x5C\x81\x5B[n]\x83{", {0, 2, 4, 5, 6, 7}},
      {"\xB1\x83\x41\xDF", {0, 1, 3}},   // half-width katakana are single bytes
      {"\x85\x40x", {0, 2}},             // an undefined pair is still one character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::size_t> walked, read;
    for (std::size_t i = 0; i < c.text.size(); i += charsize(c.text, i)) walked.push_back(i);
    for (std::size_t i = 0; i < c.text.size(); codepage(932).next(c.text, i)) read.push_back(i);
    EXPECT_EQ(walked, c.starts);
    EXPECT_EQ(read, c.starts);
    EXPECT_EQ(charcount(c.text), c.starts.size());
    for (std::size_t k = 1; k < c.starts.size(); ++k) EXPECT_EQ(previouschar(c.text, c.starts[k]), c.starts[k - 1]);
    EXPECT_EQ(previouschar(c.text, c.text.size()), c.starts.back());
    for (std::size_t n = 0; n <= c.text.size(); ++n) {
      const std::size_t floor = charfloor(c.text, n);
      EXPECT_TRUE(floor == c.text.size() || std::find(c.starts.begin(), c.starts.end(), floor) != c.starts.end());
      EXPECT_LE(floor, n);
      EXPECT_GE(floor + 1, n);
    }
  }
  // The byte after an undefined lead never hides a separator that cannot trail.
  EXPECT_EQ(findchar("\x83;x", ';'), 1u);
}

TEST(CodePage, SingleBytePagesWalkByBytes) {
  for (int cp : allcodepages) {
    if (cp == 932) continue;
    const GamePage page(cp);
    EXPECT_FALSE(gamemultibyte()) << cp;
    const std::string text = "\x83{\x95\\\x81[";
    EXPECT_EQ(charcount(text), text.size());
    EXPECT_EQ(findchar(text, '{'), 1u);
    EXPECT_EQ(findchar(text, '\\'), 3u);
    EXPECT_EQ(previouschar(text, 2), 1u);
    EXPECT_TRUE(endswithchar(text, '['));
    TrailBytes t;
    for (char c : text) EXPECT_FALSE(t.trail(static_cast<unsigned char>(c)));
  }
}

TEST(CodePage, EveryLetterLowerCased) {
  struct Case {
    int cp;
    const char* text;
    const char* lowered;
  } cases[] = {
      {1251, "\xCA\xCB\xDE\xD7 Walk", "\xEA\xEB\xFE\xF7 walk"},  // КЛЮЧ
      {1252, "CAF\xC9 \x8A", "caf\xE9 \x9A"},                    // É, Š
      {1253, "\xC1\xD3", "\xE1\xF3"},                              // ΑΣ
      {932, "\x82\x60\xB1\x8A\xBF", "\x82\x81\xB1\x8A\xBF"},     // fullwidth A; katakana, kanji kept
      {932, "A\x8A", "a\x8A"},                                      // a lone lead byte stays
      {1252, "\x81\xDF", "\x81\xDF"},                              // undefined byte; sharp s
  };
  for (const Case& c : cases) EXPECT_EQ(lowerletters(c.text, c.cp), c.lowered) << c.text;
}

TEST(CodePage, PlayersOwnTextsTakeThePlainLetterTheCodePageLacks) {
  const char* text = "\u00FCber \u00C4\u00F6 \u0416 \u00DF";
  EXPECT_EQ(plainfromutf8(text), "\xFC" "ber \xC4\xF6 ? \xDF");
  ASSERT_TRUE(setgamecodepage(1251));
  EXPECT_EQ(plainfromutf8(text), "uber Ao \xC6 ?");
  ASSERT_TRUE(setgamecodepage(defaultcodepage));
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
