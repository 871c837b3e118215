// Save-file text fields and their exact hexadecimal form.
#include "gamedata/savefields.h"

#include "gamedata/errors.h"

namespace qv {

std::string savetext(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    // Replacing ";" keeps the record's field separator out of the text, and blanking line ends
    // keeps the field on one line.
    if (c == ';') c = '\xAF';
    if (c == '\r' || c == '\n') c = ' ';
  }
  auto outer = [](char c) { return c == ' ' || c == '"'; };
  // Quotes are added only when the first or last character is a blank or a quote, so a value like
  // ` a` survives the reader's trim and one-quote strip.
  if (!s.empty() && (outer(s.front()) || outer(s.back()))) s = '"' + s + '"';
  return s;
}

bool needsexacttext(std::string_view text) {
  // Any of these bytes means savetext would change the text, so the exact hex copy is needed.
  return text.find_first_of(";\r\n\xAF") != std::string_view::npos;
}

std::string hextext(std::string_view text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  s.reserve(text.size() * 2);
  // Reading as unsigned char keeps bytes above 127 from shifting in sign bits; ";" (0x3B) becomes
  // "3B".
  for (unsigned char c : text) {
    s += digits[c >> 4];
    s += digits[c & 15];
  }
  return s;
}

std::string unhextext(std::string_view hex) {
  auto value = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  // Every byte takes exactly two digits, so an odd count cannot be a whole text.
  if (hex.size() % 2) throw ConvertError("odd number of hexadecimal digits");
  std::string s;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    // Both letter cases are accepted, though hextext writes only uppercase.
    int hi = value(hex[i]), lo = value(hex[i + 1]);
    if (hi < 0 || lo < 0) throw ConvertError("not hexadecimal: \"" + std::string(hex) + "\"");
    s += static_cast<char>(hi * 16 + lo);
  }
  return s;
}

}  // namespace qv
