// Locale-free number conversion in the forms the game's scripts and files use:
// "." as the decimal separator, halves rounded to even, the general real form.
#include "gamedata/numbers.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "gamedata/errors.h"

namespace qv {

namespace {

// Every parse failure goes through here, so the message quotes the whole input text s rather than
// only the bad character.
[[noreturn]] void notanumber(std::string_view s, const char* what) {
  throw ConvertError("'" + std::string(s) + "' is not a valid " + what);
}

// r is the value already rounded or truncated and v the caller's value, which is what the message
// shows; NaN and infinities fail isfinite before the range compare.
int checkedint(double r, double v) {
  if (!std::isfinite(r) || r < INT_MIN || r > INT_MAX)
    throw ConvertError(realtostr(v) + " is outside the integer range");
  return static_cast<int>(r);
}

bool isdecimal(char c) { return c >= '0' && c <= '9'; }

int hexvalue(char c) {
  if (isdecimal(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

double roundhalfeven(double v) {
  if (!std::isfinite(v)) return v;
  double f = std::floor(v);
  double diff = v - f;
  if (diff < 0.5) return f;
  if (diff > 0.5) return f + 1;
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

int roundtoint(double v) { return checkedint(roundhalfeven(v), v); }

int trunctoint(double v) { return checkedint(std::trunc(v), v); }

// Leading blanks, a sign, then decimal digits or a hexadecimal number written
// "$FF", "0xFF" or "xFF"; nothing may follow.
int strtoint(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  // Only blanks are skipped, not tabs; the sign comes before any hex prefix, so "-$10" is
  // accepted.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::string_view rest = s.substr(i);
  if (rest.empty()) notanumber(s, "integer value");

  bool hex = false;
  if (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X') {
    hex = true;
    rest.remove_prefix(1);
  } else if (rest.size() > 1 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
    hex = true;
    rest.remove_prefix(2);
  }
  if (rest.empty()) notanumber(s, "integer value");

  if (hex) {
    // Up to 32 bits, read as the two's-complement Integer they spell.
    std::uint64_t u = 0;
    for (char c : rest) {
      int d = hexvalue(c);
      if (d < 0) notanumber(s, "integer value");
      u = u * 16 + static_cast<unsigned>(d);
      // Checked after each digit, so too many significant hex digits fail at once while leading
      // zeros do no harm.
      if (u > 0xFFFFFFFFu) notanumber(s, "integer value");
    }
    auto r = static_cast<std::int32_t>(static_cast<std::uint32_t>(u));
    // A sign in front negates in 32-bit unsigned arithmetic: "$FFFFFFFF" gives -1, and "-$1" gives
    // 0xFFFFFFFF, which is also -1.
    return negative ? static_cast<int>(0u - static_cast<std::uint32_t>(r)) : r;
  }

  std::int64_t value = 0;
  for (char c : rest) {
    if (!isdecimal(c)) notanumber(s, "integer value");
    value = value * 10 + (c - '0');
    // The bound INT_MAX+1 lets "-2147483648" through; the same digits without a minus fail the
    // check after the sign is applied.
    if (value > std::int64_t{INT_MAX} + 1) notanumber(s, "integer value");
  }
  if (negative) value = -value;
  if (value > INT_MAX) notanumber(s, "integer value");
  return static_cast<int>(value);
}

// Blanks around, a sign, digits with at most one ".", and an exponent.
double strtoreal(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  std::string_view t = s.substr(b, e - b);

  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  std::size_t mantissa = 0;
  while (i < t.size() && isdecimal(t[i])) ++i, ++mantissa;
  // Digits on both sides of the '.' count together, so ".5" and "5." pass this scan while a lone
  // "." has none and fails.
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && isdecimal(t[i])) ++i, ++mantissa;
  }
  if (mantissa == 0) notanumber(s, "floating point value");
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < t.size() && isdecimal(t[i])) ++i, ++digits;
    if (digits == 0) notanumber(s, "floating point value");
  }
  // Leftovers such as a second '.', letters, or an exponent marker without digits make the text
  // invalid before from_chars sees it.
  if (i != t.size()) notanumber(s, "floating point value");

  // The sign is cut off and applied afterwards because from_chars takes no leading '+'; a value
  // beyond double range makes from_chars report an error, which also throws.
  std::string_view body = t.substr(t[0] == '+' || t[0] == '-' ? 1 : 0);
  double v = 0;
  auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
  if (ec != std::errc() || end != body.data() + body.size()) notanumber(s, "floating point value");
  return negative ? -v : v;
}

// Fixed notation while the decimal exponent allows it within 15 digits and the
// value is at least 0.0001, else d.dddE[-]x; trailing zeros never written.
std::string realtostr(double v) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  if (v == 0) return "0";

  char buf[64];
  // Precision 14 after the point gives 15 significant digits; 2.5 becomes "2.50000000000000e+00",
  // whose trimmed digits below are "25" with exp10 0.
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
  std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  std::string out;
  if (sci[0] == '-') {
    out = "-";
    sci.remove_prefix(1);
  }
  std::size_t epos = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, epos))
    if (c != '.') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int exp10 = std::atoi(std::string(sci.substr(epos + 1)).c_str());

  // Exponents of 15 or more, or below -4, use the E form without '+' or padding: 1e20 has digits
  // "1" and exp10 20, giving "1E20".
  if (exp10 >= 15 || exp10 < -4) {
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += "E" + std::to_string(exp10);
  } else if (exp10 >= 0) {
    // exp10+1 digits stand before the point; with fewer significant digits the integer is padded
    // with zeros, so 1200 (digits "12", exp10 3) gives "1200".
    auto intdigits = static_cast<std::size_t>(exp10) + 1;
    if (digits.size() <= intdigits) {
      out += digits + std::string(intdigits - digits.size(), '0');
    } else {
      out += digits.substr(0, intdigits) + "." + digits.substr(intdigits);
    }
  } else {
    // Exponents -1..-4 put -exp10-1 zeros after "0.": 0.00012 has exp10 -4, so three zeros come
    // before "12".
    out += "0." + std::string(static_cast<std::size_t>(-exp10 - 1), '0') + digits;
  }
  return out;
}

std::string inttostr(long long v) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

}  // namespace qv
