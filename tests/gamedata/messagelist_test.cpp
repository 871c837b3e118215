// The console's message list: the last 100 lines and the count of typed lines.
#include "gamedata/messagelist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedata/mainvars.h"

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
