// Texts in save-file fields: a text that ";" or quotes would change is written
// so that the format's field reader still gets a usable value, and exactly in
// an extension line of hexadecimal bytes that only this player reads.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// The field as written on the record line: ";" as the macron byte, line ends as
// blanks, and outer quotes added when the text begins or ends with a blank or a
// quote (the field reader drops one quote at each end after trimming).
std::string savetext(std::string_view text);
// True when savetext does not give the text back exactly.
bool needsexacttext(std::string_view text);
std::string hextext(std::string_view text);
// Throws ConvertError for a field that is not hexadecimal bytes.
std::string unhextext(std::string_view hex);

}  // namespace qv
