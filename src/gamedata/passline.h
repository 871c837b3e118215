// The pass line of game.005 and the key that turns it into the password of the
// media archives (and back, for the game builder).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

inline constexpr int passwordlength = 20;                  // characters of the password
inline constexpr int passlinelength = 3 * passwordlength;  // digits of the pass line
inline constexpr const char* passlinekeyfile = "passline.cfg";

// Password positions first..last (from 1) share one divisor.
struct PasslineRun {
  int first = 0;
  int last = 0;
  int divisor = 1;
};

// The runs cover positions 1..20 in order, without gaps or overlaps.
struct PasslineKey {
  std::vector<PasslineRun> runs;
  int divisor(int position) const;
};

// The key from its setting value, "first-last:divisor" runs separated by blanks
// ("1-5:3 6-11:7 12-16:5 17-20:6"); a damaged value throws ConvertError.
PasslineKey parsepasslinekey(std::string_view value);
// The key from the settings file (key "passlinekey"): InOutError when the file
// cannot be read, ConvertError when the key is missing or damaged.
PasslineKey readpasslinekey(const std::string& file);

// The 20-character password from a pass line. A line shorter than 60 digits, a
// group that is not three decimal digits, or a character that cannot be part of
// a password (control characters, codes above 255) throws ConvertError. The
// messages never show the line or the password.
std::string decodepassline(std::string_view line, const PasslineKey& key);
// A pass line that decodes to password: 20 printable ASCII characters, each of
// which must fit its group (code x divisor <= 999); otherwise ConvertError.
std::string encodepassline(std::string_view password, const PasslineKey& key);

}  // namespace qv
