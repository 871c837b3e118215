// The console's message list: the last 100 lines and the count of typed lines.
#include "gamedata/messagelist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedata/codepage.h"
#include "gamedata/errors.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagetext.h"

using namespace qv;

TEST(MessageList, KeepsTheNewest100AndCountsTypedLines) {
  resetmainvars();
  std::vector<std::string> seen;
  setlogsink([&](const std::string& l) { seen.push_back(l); });
  logline("typed");
  logline("");  // an empty line counts as typed
  for (int i = 0; i < 98; ++i) logengine("msg " + std::to_string(i));
  EXPECT_EQ(mv.konsole.liste.size(), 100u);
  EXPECT_EQ(mv.konsole.maxpos, 2);

  logengine("one more");
  ASSERT_EQ(mv.konsole.liste.size(), 100u);
  EXPECT_EQ(mv.konsole.liste.front(), "");  // "typed" was the oldest
  EXPECT_EQ(mv.konsole.liste.back(), "\xA6one more");
  EXPECT_EQ(mv.konsole.maxpos, 1);
  logengine("again");
  EXPECT_EQ(mv.konsole.maxpos, 0);

  setlogsink(nullptr);
  logline("unseen");
  ASSERT_EQ(seen.size(), 102u);
  EXPECT_EQ(seen[0], "typed");
  EXPECT_EQ(seen.back(),
            "\xA6"
            "again");
}

TEST(MessageList, AnEngineMessageThatKeepsComingIsCounted) {
  resetmainvars();
  std::vector<std::string> seen;
  setlogsink([&](const std::string& l) { seen.push_back(l); });
  const std::string line = "\xA6" "Object x not found";
  // 1000 times in 100 ticks: logged once, then at 10, 100 and 1000.
  for (int t = 0; t < 100; ++t) {
    logtickpassed();
    for (int i = 0; i < 10; ++i) logengine("Object x not found");
  }
  logengine("Other");
  EXPECT_EQ(seen, (std::vector<std::string>{line, line + " (repeated 10 times)", line + " (repeated 100 times)",
                                            "\xA6" "Other"}));
  seen.clear();

  // The 1000th repeat is reported; after a pause the repeats not yet reported
  // come first, then the message itself again.
  for (int i = 0; i < 3; ++i) logengine("Object x not found");
  for (long long t = 0; t <= repeatticks; ++t) logtickpassed();
  logengine("Object x not found");
  EXPECT_EQ(seen, (std::vector<std::string>{line + " (repeated 1000 times)", line + " (repeated 1002 times)", line}));

  // Typed lines and a fresh record are never held back.
  seen.clear();
  logline("typed");
  logline("typed");
  resetmainvars();
  logengine("Object x not found");
  EXPECT_EQ(seen, (std::vector<std::string>{"typed", "typed", line}));
  setlogsink(nullptr);
}

// The log writes the list's lines in UTF-8, the mark as itself in every code
// page; errors about files name their paths as the list holds texts.
TEST(MessageList, LinesInUtf8AndErrorTexts) {
  struct Case {
    int cp;
    const char* line;
    const char* utf8;
  } cases[] = {
      {1252, "\xA6" "Caf\xE9", "\xC2\xA6" "Caf\xC3\xA9"},
      {874, "\xA6\xA6", "\xC2\xA6\xE0\xB8\x86"},   // 0xA6 is a letter of 874 after the mark
      {932, "\xA6\xA6\x8A\xBF", "\xC2\xA6\xEF\xBD\xA6\xE6\xBC\xA2"},
      {932, "typed \xA6", "typed \xEF\xBD\xA6"},  // no mark: the line was typed
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(setgamecodepage(c.cp));
    EXPECT_EQ(lineinutf8(c.line), c.utf8) << c.cp;
  }
  ASSERT_TRUE(setgamecodepage(1251));
  EXPECT_EQ(errortext(InOutError("/home/\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0/saves: cannot")), "/home/\xC8\xE3\xF0\xE0/saves: cannot");
  EXPECT_EQ(errortext(ConvertError("\xC8\xE3\xF0\xE0")), "\xC8\xE3\xF0\xE0");
  ASSERT_TRUE(setgamecodepage(defaultcodepage));
}
