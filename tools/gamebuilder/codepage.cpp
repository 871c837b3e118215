// Code-page conversion through the C library's iconv.
#include "codepage.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace qv {

namespace {

// Converts in one go; false when iconv stops on a character it cannot convert.
bool convert(const std::string& from, const std::string& to, const std::string& in,
             std::string& out) {
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error("code page " + from + " -> " + to + " is not available");
  // The buffer allows four output bytes per input byte, which covers UTF-32LE output for one
  // character per input byte, plus a few spare bytes; iconv stops with an error rather than
  // overrun it.
  out.assign(in.size() * 4 + 8, '\0');
  // iconv's interface takes the input as a non-const char** even though it only reads through it.
  char* src = const_cast<char*>(in.data());
  std::size_t srcleft = in.size();
  char* dst = out.data();
  std::size_t dstleft = out.size();
  std::size_t rc = iconv(cd, &src, &srcleft, &dst, &dstleft);
  iconv_close(cd);
  // dstleft is what iconv left unused, so this trims out to exactly the bytes written.
  out.resize(out.size() - dstleft);
  // Success needs both no iconv error and every input byte consumed.
  return rc != static_cast<std::size_t>(-1) && srcleft == 0;
}

}  // namespace

std::string iconvname(const std::string& codepage) {
  // Only these Windows code pages are accepted; any other string, "CP1252" included, throws.
  static const char* known[] = {"874",  "932",  "1250", "1251", "1252", "1253",
                                "1254", "1255", "1256", "1257", "1258"};
  for (const char* k : known)
    if (codepage == k) return "CP" + codepage;
  throw std::runtime_error("unknown code page \"" + codepage + "\"");
}

std::string fromutf8(const std::string& text, const std::string& codepage) {
  std::string out;
  if (!convert("UTF-8", iconvname(codepage), text, out))
    throw std::runtime_error("invalid UTF-8 or a character outside code page " + codepage);
  return out;
}

std::optional<char32_t> bytechar(unsigned char b, const std::string& codepage) {
  std::string out;
  // Anything other than exactly one four-byte UTF-32 unit counts as no character.
  if (!convert(iconvname(codepage), "UTF-32LE", std::string(1, static_cast<char>(b)), out) ||
      out.size() != 4)
    return std::nullopt;
  char32_t c = 0;
  // The bytes are little-endian, so the loop starts at the most significant byte out[3]: byte 0xE9
  // in 1252 gives E9 00 00 00 and so c = 0xE9.
  for (int i = 3; i >= 0; --i)
    c = (c << 8) | static_cast<unsigned char>(out[static_cast<std::size_t>(i)]);
  return c;
}

std::string utf8(char32_t c) {
  std::string s;
  // Standard UTF-8 by range: U+00E9 takes the two-byte branch, 0xC0|3 = 0xC3 and 0x80|0x29 = 0xA9.
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

}  // namespace qv
