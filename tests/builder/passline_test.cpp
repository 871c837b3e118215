// The pass line of game.005: its key setting, and the password it stands for.
#include "gamedata/passline.h"

#include <gtest/gtest.h>

#include "gamedata/errors.h"
#include "support/builtgame.h"

using namespace qv;
using namespace qv::test;

namespace {

// Reads the key from the settings file in the source tree, not from the copy beside the built
// programs; the first test checks that the two copies hold the same bytes.
PasslineKey shippedkey() { return readpasslinekey(PLAYER_SOURCE_DIR "/settings/passline.cfg"); }

}  // namespace

TEST(PasslineKey, ShippedSettingIsCopiedBesideTheProgramsAndParses) {
  EXPECT_EQ(readfile(passlinekeypath()), readfile(PLAYER_SOURCE_DIR "/settings/passline.cfg"));
  PasslineKey key = shippedkey();
  ASSERT_FALSE(key.runs.empty());
  EXPECT_EQ(key.runs.front().first, 1);
  // Together the runs must cover positions 1 through 20, so the first run starts at 1 and the last
  // run ends at 20.
  EXPECT_EQ(key.runs.back().last, 20);
  // Every printable character must fit a group at every position.
  for (int i = 1; i <= passwordlength; ++i) EXPECT_LE(126 * key.divisor(i), 999) << i;
}

TEST(PasslineKey, ParsesRunsAndGivesEachPositionItsDivisor) {
  // Runs are separated by any whitespace, tabs included, and each run has the form
  // first-last:divisor.
  PasslineKey key = parsepasslinekey("1-5:3  6-11:7\t12-20:5");
  EXPECT_EQ(key.divisor(1), 3);
  EXPECT_EQ(key.divisor(5), 3);
  EXPECT_EQ(key.divisor(6), 7);
  EXPECT_EQ(key.divisor(11), 7);
  EXPECT_EQ(key.divisor(20), 5);
}

TEST(PasslineKey, DamagedValuesAreRefused) {
  // Each value breaks a single rule: nothing given, a run ending at 19, a gap at 11, an overlap at
  // 10, a bad divisor, a missing divisor, a run past 20 or from 0, runs out of order, trailing
  // text, or a reversed run.
  for (const char* value :
       {"", "1-19:3", "1-10:3 12-20:4", "1-10:3 10-20:4", "1-20:0", "1-20:1000", "1-20:x", "1-20",
        "1-21:3", "0-20:3", "11-20:3 1-10:3", "1-20:3 junk", "1-20:-3", "5-1:3"})
    EXPECT_THROW(parsepasslinekey(value), ConvertError) << '"' << value << '"';
}

TEST(PasslineKey, SettingsFileErrors) {
  ScratchFolder dir;
  // A missing file throws InOutError, while a file that lacks the key or holds a bad value throws
  // ConvertError.
  EXPECT_THROW(readpasslinekey((dir / "absent.cfg").string()), InOutError);
  writefile(dir / "nokey.cfg", "# nothing here\nother = 1\n");
  EXPECT_THROW(readpasslinekey((dir / "nokey.cfg").string()), ConvertError);
  writefile(dir / "bad.cfg", "passlinekey = 1-10:3\n");
  EXPECT_THROW(readpasslinekey((dir / "bad.cfg").string()), ConvertError);
  // The trailing \r of CRLF line endings must not count as text after the last run.
  writefile(dir / "crlf.cfg", "# key\r\npasslinekey = 1-20:4\r\n");
  EXPECT_EQ(readpasslinekey((dir / "crlf.cfg").string()).divisor(20), 4);
}

TEST(Passline, PrintablePasswordsRoundTrip) {
  PasslineKey key = shippedkey();
  std::string printable;
  // Builds the 95 printable characters, codes 32 through 126.
  for (int c = 32; c <= 126; ++c) printable += static_cast<char>(c);
  // Each printable character once at every position.
  for (std::size_t start = 0; start < printable.size(); ++start) {
    std::string password;
    for (int i = 0; i < passwordlength; ++i)
      password += printable[(start + static_cast<std::size_t>(i) * 5) % printable.size()];
    std::string line = encodepassline(password, key);
    // Twenty characters at three digits each make 60 digits.
    ASSERT_EQ(line.size(), 60u);
    EXPECT_EQ(line.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(decodepassline(line, key), password);
  }
}

TEST(Passline, DecodesByIntegerDivisionPerRun) {
  PasslineKey key = parsepasslinekey("1-10:3 11-20:7");
  // 197 / 3 = 65 "A" (remainder 2), 462 / 7 = 66 "B".
  std::string line;
  // Decoding drops the remainder, so a group does not have to be an exact multiple of its divisor.
  for (int i = 0; i < 10; ++i) line += "197";
  for (int i = 0; i < 10; ++i) line += "462";
  EXPECT_EQ(decodepassline(line, key), "AAAAAAAAAABBBBBBBBBB");
  // Characters after the 60 digits are not part of the line's groups.
  EXPECT_EQ(decodepassline(line + "999x", key), "AAAAAAAAAABBBBBBBBBB");
}

TEST(Passline, DecoderRejectsShortLinesAndBadGroups) {
  PasslineKey key = parsepasslinekey("1-20:3");
  std::string good(60, '0');
  // 195 / 3 = 65, which is "A" at every position.
  for (int i = 0; i < 20; ++i) good.replace(static_cast<std::size_t>(3 * i), 3, "195");
  ASSERT_EQ(decodepassline(good, key), std::string(20, 'A'));
  auto withgroup = [&](int group, const std::string& text) {
    std::string line = good;
    // Group g covers digits 3(g-1) through 3(g-1)+2; group 4, for example, covers digits 9 to 11.
    line.replace(static_cast<std::size_t>(3 * (group - 1)), 3, text);
    return line;
  };
  const std::string cases[] = {
      good.substr(0, 59),    // one digit short
      "",                    //
      withgroup(4, "19a"),   // not a number
      withgroup(1, " 95"),   // a blank is no digit
      withgroup(20, "-95"),  //
      withgroup(7, "+95"),   //
      withgroup(3, "000"),   // character 0
      withgroup(3, "093"),   // 31: a control character
      withgroup(9, "999"),   // 333: beyond a byte
  };
  // Each case spoils only one group of a line that otherwise decodes, so any throw comes from that
  // group alone.
  for (const auto& line : cases) EXPECT_THROW(decodepassline(line, key), ConvertError) << line;
}

TEST(Passline, MessagesNeverShowThePassword) {
  PasslineKey key = parsepasslinekey("1-20:3");
  try {
    // The tab is not printable, so encoding throws, and the message must not repeat the input.
    encodepassline("secret\tpassword1234", key);
    FAIL();
  } catch (const ConvertError& e) {
    EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos);
  }
}

TEST(Passline, EncoderRefusesWhatTheLineCannotCarry) {
  // With divisor 9, "a" (97) encodes as 873, which fits in three digits.
  PasslineKey key = parsepasslinekey("1-10:3 11-20:9");
  EXPECT_THROW(encodepassline(std::string(19, 'a'), key), ConvertError);
  // The password must be exactly 20 characters long.
  EXPECT_THROW(encodepassline(std::string(21, 'a'), key), ConvertError);
  EXPECT_THROW(encodepassline(std::string(19, 'a') + "\x7f", key), ConvertError);
  EXPECT_THROW(encodepassline(std::string(19, 'a') + "\xe9", key), ConvertError);
  // "~" (126) x 9 = 1134 does not fit three digits.
  EXPECT_THROW(encodepassline(std::string(19, 'a') + "~", key), ConvertError);
  // "o" (111) times 9 gives 999, so a product that exactly reaches three digits is still accepted.
  EXPECT_EQ(decodepassline(encodepassline(std::string(20, 'o'), key), key), std::string(20, 'o'));
}
