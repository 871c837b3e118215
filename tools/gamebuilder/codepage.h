// Converting the builder's UTF-8 sources into a game's single-byte code page.
#pragma once

#include <optional>
#include <string>

namespace qv {

// "1252" -> "CP1252"; only the Windows code pages 874, 932, 1250..1258.
std::string iconvname(const std::string& codepage);
// The text in the code page; throws std::runtime_error for invalid UTF-8 or a
// character the code page lacks.
std::string fromutf8(const std::string& text, const std::string& codepage);
// The Unicode character that the code page gives byte b, or none.
std::optional<char32_t> bytechar(unsigned char b, const std::string& codepage);
std::string utf8(char32_t c);

}  // namespace qv
