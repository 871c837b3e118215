// The single-byte Windows code pages the game's texts are written in: each byte's
// Unicode character and back, and UTF-8 for the edges (file names, the window
// title, the terminal, text input).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace qv {

inline constexpr int defaultcodepage = 1252;

// The code page of a byte with no character.
inline constexpr char32_t nochar = 0xFFFFFFFF;

// 874, 1250..1258 and 932 (of which only the single bytes are used: ASCII and
// the halfwidth katakana).
bool knowncodepage(int number);

// One code page's characters, taken from the C library's converters. A byte the
// code page leaves undefined has no character and is never produced.
class CodePage {
 public:
  explicit CodePage(int number);

  int number() const { return number_; }
  // nochar for an undefined byte.
  char32_t tochar(unsigned char b) const { return chars_[b]; }
  // The byte of c, or -1 when the code page has no such character.
  int tobyte(char32_t c) const;

 private:
  int number_;
  std::array<char32_t, 256> chars_{};
  std::array<std::pair<char32_t, unsigned char>, 256> sorted_{};  // by character
  int defined_ = 0;
};

// The code page's tables, built on first use (from any thread). Throws
// std::invalid_argument for a number knowncodepage refuses.
const CodePage& codepage(int number);

// The code page the game's texts are in: defaultcodepage unless the game names
// another. An unknown number is refused (false) and changes nothing.
int gamecodepage();
bool setgamecodepage(int number);

// Whether byte b of a text in the game's code page is the pilcrow sign, which
// typing leaves out (it is the byte 182 of most code pages, but not of 874 and 932).
bool ispilcrow(unsigned char b);

// Text in the code page to UTF-8; an undefined byte becomes U+FFFD.
std::string toutf8(std::string_view text, int codepage);
std::string toutf8(std::string_view text);
// UTF-8 to text in the code page. A character the code page lacks, and each
// byte of malformed UTF-8, becomes missing (empty: left out). Characters the
// code pages with combining marks (1255, 1258) hold only as a letter and a mark
// are written as those two bytes.
std::string fromutf8(std::string_view utf8, int codepage, std::string_view missing = "?");
std::string fromutf8(std::string_view utf8);

void appendutf8(std::string& out, char32_t c);

}  // namespace qv
