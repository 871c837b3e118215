// The Windows code pages the game's texts are written in: each character's
// Unicode character and back, and UTF-8 for the edges (file names, the window
// title, the terminal, text input). All are single-byte but 932, where a lead
// byte and the trail byte after it are one character.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

inline constexpr int defaultcodepage = 1252;

// The code page of a byte with no character.
inline constexpr char32_t nochar = 0xFFFFFFFF;

// 874, 932 and 1250..1258.
bool knowncodepage(int number);

// One code page's characters, taken from the C library's converters. A byte or
// pair the code page leaves undefined has no character and is never produced.
class CodePage {
 public:
  explicit CodePage(int number);

  int number() const { return number_; }
  // The character of a single byte; nochar for an undefined byte and for a
  // lead byte.
  char32_t tochar(unsigned char b) const { return chars_[b]; }
  // The single byte of c, or -1 when no single byte is c.
  int tobyte(char32_t c) const;

  // Whether b begins a character of two bytes.
  bool islead(unsigned char b) const { return lead_[b]; }
  // The lead-byte table (all false in a single-byte code page).
  const bool* leads() const { return lead_.data(); }
  bool multibyte() const { return !pairs_.empty(); }
  // Whether b may follow a lead byte as its trail byte.
  static bool cantrail(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }
  // The character that begins at text[i], moving i past it. A lead byte and
  // its trail byte are one character (nochar when the pair is undefined); a
  // lead byte at the end of the text, or before a byte that cannot follow it,
  // is one character alone, nochar.
  char32_t next(std::string_view text, std::size_t& i) const;
  // The bytes of c (one, or a lead and a trail byte) appended to out; false,
  // and nothing appended, when the code page has no such character.
  bool append(std::string& out, char32_t c) const;

 private:
  int number_;
  std::array<char32_t, 256> chars_{};
  std::array<std::pair<char32_t, unsigned char>, 256> sorted_{};  // by character
  int defined_ = 0;
  std::array<bool, 256> lead_{};
  // The characters of the pairs, by lead byte * 256 + trail byte (empty for a
  // single-byte code page), and each character's own pair, by character.
  std::vector<char32_t> pairs_;
  std::vector<std::pair<char32_t, std::uint16_t>> pairsorted_;
};

// The code page's tables, built on first use (from any thread). Throws
// std::invalid_argument for a number knowncodepage refuses.
const CodePage& codepage(int number);

// The code page the game's texts are in: defaultcodepage unless the game names
// another. An unknown number is refused (false) and changes nothing.
int gamecodepage();
bool setgamecodepage(int number);

// Walking a text of the game's code page by characters, the way
// CodePage::next reads it: a lead byte and its trail byte are one character;
// a lead byte at the end, or before a byte that cannot follow it, is one alone.
// A trail byte is never syntax (a brace, a bracket, a separator, a letter),
// whatever single byte it equals. In a single-byte code page every byte is a
// character, and each test is one look-up in a table of falses.
namespace detail {
extern std::atomic<const bool*> gameleads;
}
inline bool isleadbyte(unsigned char b) { return detail::gameleads.load(std::memory_order_relaxed)[b]; }
// Whether the game's code page has characters of two bytes at all.
bool gamemultibyte();
// The bytes of the character that begins at text[i] (i < text.size()): 1 or 2.
inline std::size_t charsize(std::string_view text, std::size_t i) {
  return isleadbyte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
                 CodePage::cantrail(static_cast<unsigned char>(text[i + 1]))
             ? 2
             : 1;
}
// The first c at or after from (a character's first byte) that is a character
// of its own; npos when there is none.
std::size_t findchar(std::string_view text, char c, std::size_t from = 0);
// Whether the text's last character is c alone.
bool endswithchar(std::string_view text, char c);
// Characters of the text.
std::size_t charcount(std::string_view text);
// Where the character before position i (a character's first byte) begins; 0 at 0.
std::size_t previouschar(std::string_view text, std::size_t i);
// The longest start of the text of at most n bytes that ends between two characters.
std::size_t charfloor(std::string_view text, std::size_t n);
// For byte-at-a-time scanners (a script read as one stream): fed each byte in
// order, says which are the trail bytes of the character the byte before began.
class TrailBytes {
 public:
  bool trail(unsigned char b) {
    const bool t = lead_ && CodePage::cantrail(b);
    lead_ = !t && isleadbyte(b);
    return t;
  }
  // Characters never run on over a line's end.
  void newline() { lead_ = false; }

 private:
  bool lead_ = false;
};

// Whether byte b of a text in the game's code page is the pilcrow sign, which
// typing leaves out (it is the byte 182 of most code pages, but not of 874 and 932).
bool ispilcrow(unsigned char b);

// Text in the code page to UTF-8; a character with no character (nochar)
// becomes U+FFFD.
std::string toutf8(std::string_view text, int codepage);
std::string toutf8(std::string_view text);
// UTF-8 to text in the code page. A character the code page lacks, and each
// byte of malformed UTF-8, becomes missing (empty: left out). Characters the
// code pages with combining marks (1255, 1258) hold only as a letter and a mark
// are written as those two bytes.
std::string fromutf8(std::string_view utf8, int codepage, std::string_view missing = "?");
std::string fromutf8(std::string_view utf8);
// UTF-8 text of the player's own in the game's code page: a letter the code
// page lacks becomes its plain letter (u for ü), anything else it lacks "?".
std::string plainfromutf8(std::string_view utf8);

// Text in the code page with every letter lower-cased, not only A to Z; a
// letter whose small form the code page lacks stays as it is.
std::string lowerletters(std::string_view text, int codepage);

void appendutf8(std::string& out, char32_t c);

}  // namespace qv
