// The pass line of game.005, its key setting, and the password it stands for.
#include "gamedata/passline.h"

#include <algorithm>
#include <charconv>

#include "gamedata/errors.h"
#include "gamedata/textfields.h"
#include "gamedata/wholefile.h"

namespace qv {

namespace {

// The largest value three decimal digits hold, and the upper bound for a divisor.
constexpr int maxgroup = 999;

// A whole decimal number of digits only, or -1.
int digitsvalue(std::string_view s) {
  // Longer text is refused up front; the digit loop below also refuses a leading '-' that
  // from_chars would accept.
  if (s.empty() || s.size() > 4) return -1;
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || end != s.data() + s.size()) return -1;
  for (char c : s)
    if (c < '0' || c > '9') return -1;
  return v;
}

[[noreturn]] void badkey(std::string_view why) {
  throw ConvertError("pass-line key: " + std::string(why));
}

// One run "first-last:divisor".
PasslineRun parserun(std::string_view text) {
  auto dash = text.find('-');
  auto colon = text.find(':');
  // The dash must come before the colon; an empty or non-digit part gives -1, which the range
  // checks below refuse.
  if (dash == std::string_view::npos || colon == std::string_view::npos || colon < dash)
    badkey("a run is not written first-last:divisor");
  PasslineRun run;
  run.first = digitsvalue(text.substr(0, dash));
  run.last = digitsvalue(text.substr(dash + 1, colon - dash - 1));
  run.divisor = digitsvalue(text.substr(colon + 1));
  // Positions are 1-based within the 20-character password; a run of one position, first equal to
  // last, is allowed.
  if (run.first < 1 || run.last < run.first || run.last > passwordlength)
    badkey("a run's positions are outside 1..20");
  if (run.divisor < 1 || run.divisor > maxgroup) badkey("a divisor is outside 1..999");
  return run;
}

// Codes the archive password can hold: printable ASCII and the printable upper
// half of the code page.
bool passwordcode(int code) { return (code >= 32 && code <= 126) || (code >= 160 && code <= 255); }

}  // namespace

// Runs are searched in order; a position outside every run throws through badkey.
int PasslineKey::divisor(int position) const {
  for (const auto& run : runs)
    if (position >= run.first && position <= run.last) return run.divisor;
  badkey("no run holds position " + std::to_string(position));
}

PasslineKey parsepasslinekey(std::string_view value) {
  PasslineKey key;
  std::size_t pos = 0;
  // Any number of blanks and tabs separate runs, including leading and trailing ones.
  while (pos < value.size()) {
    if (value[pos] == ' ' || value[pos] == '\t') {
      ++pos;
      continue;
    }
    std::size_t end = value.find_first_of(" \t", pos);
    if (end == std::string_view::npos) end = value.size();
    key.runs.push_back(parserun(value.substr(pos, end - pos)));
    pos = end;
  }
  // Each run must start right after the previous one and the last must end at 20, as in "1-5:3
  // 6-20:7"; an empty value fails here with next still 1.
  int next = 1;
  for (const auto& run : key.runs) {
    if (run.first != next) badkey("the runs must cover positions 1..20 in order");
    next = run.last + 1;
  }
  if (next != passwordlength + 1) badkey("the runs must cover positions 1..20 in order");
  return key;
}

PasslineKey readpasslinekey(const std::string& file) {
  std::string text = readwholefile(file);
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto eq = line.find('=');
    // Lines without '=' or starting with '#' are skipped; the first passlinekey line decides,
    // later ones are never read.
    if (eq == std::string::npos || line.starts_with('#')) continue;
    if (trimblanks(line.substr(0, eq)) != "passlinekey") continue;
    try {
      return parsepasslinekey(trimblanks(line.substr(eq + 1)));
    } catch (const ConvertError& e) {
      throw ConvertError(file + ": " + e.what());
    }
  }
  throw ConvertError(file + ": pass-line key: no passlinekey line");
}

std::string decodepassline(std::string_view line, const PasslineKey& key) {
  // Only the first 60 characters are read; anything after them is ignored.
  if (line.size() < static_cast<std::size_t>(passlinelength))
    throw ConvertError("pass line: shorter than 60 digits");
  std::string password;
  password.reserve(passwordlength);
  for (int i = 1; i <= passwordlength; ++i) {
    std::string_view group = line.substr(static_cast<std::size_t>(3 * (i - 1)), 3);
    int value = digitsvalue(group);
    if (value < 0) throw ConvertError("pass line: group " + std::to_string(i) + " is not a number");
    // Integer division drops the remainder encodepassline adds, so 196 with divisor 3 gives code
    // 65.
    int code = value / key.divisor(i);
    if (!passwordcode(code))
      throw ConvertError("pass line: group " + std::to_string(i) + " gives no password character");
    password += static_cast<char>(code);
  }
  return password;
}

std::string encodepassline(std::string_view password, const PasslineKey& key) {
  if (password.size() != static_cast<std::size_t>(passwordlength))
    throw ConvertError("password: must have exactly 20 characters");
  std::string line;
  line.reserve(passlinelength);
  for (int i = 1; i <= passwordlength; ++i) {
    int code = static_cast<unsigned char>(password[static_cast<std::size_t>(i - 1)]);
    int divisor = key.divisor(i);
    // Only codes 32..126 are written, although the decoder also accepts 160..255.
    if (code < 32 || code > 126)
      throw ConvertError("password: character " + std::to_string(i) + " is not printable ASCII");
    if (code * divisor > maxgroup)
      throw ConvertError("password: character " + std::to_string(i) + " does not fit the key");
    // A remainder below the divisor varies the digits as the editor's lines do;
    // it is fixed by the position, so a build is repeatable.
    int room = std::min(divisor - 1, maxgroup - code * divisor);
    // Example: code 65 at position 2 with divisor 3 gives room 2 and remainder (14+65) % 3 = 1, so
    // value 196, which decodes back to 65.
    int remainder = room > 0 ? (i * 7 + code) % (room + 1) : 0;
    // The remainder stays below the divisor and the value at most 999, so it always fills three
    // digits, with leading zeros under 100.
    int value = code * divisor + remainder;
    char digits[3];
    digits[0] = static_cast<char>('0' + value / 100);
    digits[1] = static_cast<char>('0' + value / 10 % 10);
    digits[2] = static_cast<char>('0' + value % 10);
    line.append(digits, 3);
  }
  return line;
}

}  // namespace qv
