// Laying out the text of the program's own message box in lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/plainbox.h"

namespace qv {
namespace {

TEST(PlainBoxLines, BreaksAtLineEndsAndBlanksAndCutsLongWords) {
  const double five = 5 * 12;  // the tiny font: 12 window pixels a character
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {""}},
      {"ab\r\ncd\n\nef", {"ab", "cd", "", "ef"}},
      {"ab cd ef", {"ab cd", "ef"}},
      {"abcdefghijkl", {"abcde", "fghij", "kl"}},
      {"ab abcdefg", {"ab", "abcde", "fg"}},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plainboxlines(c.text, tinyboxfont(), five), c.lines) << c.text;
}

}  // namespace
}  // namespace qv
