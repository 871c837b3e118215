// Windows-1252 conversion.
#include "host/codepage1252.h"

#include <array>
#include <cstdint>

namespace qv {

namespace {

// Code points of bytes 0x80..0x9F.
constexpr std::array<char32_t, 32> upper = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// A code point below 0x80 or in 0xA0..0xFF is its own byte; any other is looked up in the table,
// where index i gives byte 0x80 + i, and -1 means the code page has no byte for it.
int bytefor(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (std::size_t i = 0; i < upper.size(); ++i)
    if (upper[i] == c) return static_cast<int>(0x80 + i);
  return -1;
}

// Three bytes at most are enough, since every value passed here is a byte or a table entry, all
// below 0x10000.
void appendutf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string cp1252fromutf8(std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<std::uint8_t>(utf8[i]);
    // The lead byte gives the length (0xxxxxxx one, 110xxxxx two, 1110xxxx three, 11110xxx four);
    // a stray continuation byte, a byte from 0xF8 up, or a sequence cut off by the end is skipped
    // one byte at a time.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > utf8.size()) {
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four.
    char32_t c = len == 1 ? b : b & (0x7F >> len);
    bool valid = true;
    for (int k = 1; k < len; ++k) {
      const auto t = static_cast<std::uint8_t>(utf8[i + k]);
      if ((t & 0xC0) != 0x80) valid = false;
      c = (c << 6) | (t & 0x3F);
    }
    // Overlong forms are no characters.
    if (valid && ((len == 2 && c < 0x80) || (len == 3 && c < 0x800) || (len == 4 && c < 0x10000)))
      valid = false;
    // Only one byte is skipped, so a valid lead byte among the broken continuation bytes still
    // starts a character.
    if (!valid) {
      ++i;
      continue;
    }
    // A character without a byte is consumed whole and dropped.
    if (const int byte = bytefor(c); byte >= 0) out += static_cast<char>(byte);
    i += len;
  }
  return out;
}

std::string cp1252toutf8(std::string_view text) {
  std::string out;
  for (char ch : text) {
    const auto b = static_cast<std::uint8_t>(ch);
    // Bytes outside 0x80..0x9F are their own code point; for example 0xE9 becomes the two bytes C3
    // A9.
    appendutf8(out, b >= 0x80 && b < 0xA0 ? upper[b - 0x80] : b);
  }
  return out;
}

}  // namespace qv
