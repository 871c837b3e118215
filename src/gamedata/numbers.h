// Numbers as the game writes and reads them: locale-free conversion, "." as the
// decimal separator, rounding half to even.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// Round to the nearest integer, halves to the even neighbour (Round).
double roundhalfeven(double v);
// Round and convert; throws ConvertError when v is not finite or outside Integer.
int roundtoint(double v);
// Toward zero (Trunc); the same range check.
int trunctoint(double v);

// An Integer from text: leading blanks, an optional sign, decimal digits or a
// hexadecimal number ("$1F", "0x1F"); anything else throws ConvertError.
int strtoint(std::string_view s);
// A real from text with "." as separator and an optional exponent, blanks
// around allowed; anything else throws ConvertError.
double strtoreal(std::string_view s);
// The general form with up to 15 significant digits ("2.5", "3", "1E20",
// "1E-5"); "NAN", "INF" and "-INF" for the values that are no number.
std::string realtostr(double v);
std::string inttostr(long long v);

}  // namespace qv
