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
