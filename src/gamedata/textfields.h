// Text helpers shared by every script consumer: fields, bracket arguments,
// trimming, lower-casing and the two character substitutions of the data files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Drops leading and trailing blanks (the space character only; tabs stay).
std::string trimblanks(std::string_view s);
// Lower-cases ASCII letters only; other bytes of the code page stay, and so do
// the trail bytes of double-byte characters (never letters).
std::string lowercase(std::string_view s);
// Field n (from 1) of the ";"-separated text, trimmed, then one leading and
// one trailing double quote removed, each on its own.
std::string getfield(std::string_view text, int n);
// Fields 1 to n, each as getfield gives it, from one pass over the text.
std::vector<std::string> getfields(std::string_view text, int n);
// The text between the first "(" and the next ")" (or the end), trimmed.
std::string bracketarg(std::string_view text);
// "," -> "." and U+00AF (byte 0xAF in the game's code page) -> ";", where the
// byte is a character of its own.
std::string commatodot(std::string_view text);
std::string macrontosemi(std::string_view text);

}  // namespace qv
