// Key = value files: matching, last line wins, line ends, rewriting in place of
// the old file, and failures that leave the old file whole.
#include "gamedata/keyvaluefile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <set>

#include "gamedata/errors.h"
#include "gamedata/folders.h"
#include "support/scratchfolder.h"

using namespace qv;
using qv::test::ScratchFolder;

// A line matches when it starts with the key, case included, followed by " ="; the value starts
// three characters after the key, so "short =x" gives empty text and "tight =abc" gives bc. The
// last matching line wins, speed giving 5, and no match, a prefix such as spee or a line without =
// gives -1.
TEST(KeyValueFile, ReadKeyMatchesKeyAndBlankEquals) {
  ScratchFolder dir;
  dir.write("config.cfg",
            "speed = 3\r\nspeedy = 7\r\nspeed = 5\r\n[section]\r\nbare =\r\nshort =x\r\n"
            "tight =abc\r\nSpeed = 9\r\nempty = \r\n");
  struct Case {
    const char* key;
    const char* value;
  } cases[] = {
      {"speed", "5"},    {"speedy", "7"}, {"spee", "-1"}, {"bare", ""},  {"short", ""},
      {"tight", "bc"},   {"Speed", "9"},  {"SPEED", "-1"}, {"empty", ""}, {"[section]", "-1"},
  };
  for (const auto& c : cases) EXPECT_EQ(readkey("config.cfg", dir.path(), c.key), c.value) << c.key;
}

// Lines may end in LF or CRLF; a trailing CR, even on a last line with no LF, is cut from the
// value, and the file name is matched whatever its case.
TEST(KeyValueFile, ReadKeyTakesLfLinesAndDropsTheCarriageReturn) {
  ScratchFolder dir;
  dir.write("nums.sav", "a = 1\nb = two words\r\nc = 3\r");
  EXPECT_EQ(readkey("nums.sav", dir.path(), "a"), "1");
  EXPECT_EQ(readkey("nums.sav", dir.path(), "b"), "two words");
  EXPECT_EQ(readkey("nums.sav", dir.path(), "c"), "3");
  EXPECT_EQ(readkey("NUMS.SAV", dir.path(), "a"), "1");  // names found whatever their case
}

// A missing file gives -1 and the folder is still current afterwards; a missing folder or a name
// leaving the folder throws InOutError.
TEST(KeyValueFile, ReadKeyMissingFileFolderAndUnsafeName) {
  ScratchFolder dir;
  EXPECT_EQ(readkey("none.cfg", dir.path(), "a"), "-1");
  EXPECT_EQ(currentfolder(), dir.path());
  EXPECT_THROW(readkey("config.cfg", dir.file("missing"), "a"), InOutError);
  EXPECT_THROW(readkey("../config.cfg", dir.path(), "a"), InOutError);
}

// Every line for name is rewritten, while a key sharing its prefix, comments and blank lines stay,
// and the last line gains a line end. A rewrite keeps the file's permissions, a new key is added,
// and no temporary file remains.
TEST(KeyValueFile, WriteKeyReplacesEveryMatchAndKeepsOtherLines) {
  ScratchFolder dir;
  dir.write("strings.sav", "name = old\r\n; note\r\nnamed = x\r\nname = older\r\n\r\nlast");
  EXPECT_TRUE(writekey("strings.sav", dir.path(), "name", "new value"));
  EXPECT_EQ(dir.read("strings.sav"),
            "name = new value\r\n; note\r\nnamed = x\r\nname = new value\r\n\r\nlast\r\n");
  EXPECT_EQ(currentfolder(), dir.path());

  namespace fs = std::filesystem;
  fs::permissions(dir.file("strings.sav"), fs::perms::owner_read | fs::perms::owner_write);
  writekey("strings.sav", dir.path(), "other", "1");
  EXPECT_EQ(fs::status(dir.file("strings.sav")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(readkey("strings.sav", dir.path(), "other"), "1");
  EXPECT_EQ(readkey("strings.sav", dir.path(), "name"), "new value");
  EXPECT_EQ(dir.names(), std::set<std::string>{"strings.sav"});  // no temporary left
}

// A new or empty file gets CRLF, a file using LF keeps LF for the added line, and an existing file
// found under another case keeps its on-disk name.
TEST(KeyValueFile, WriteKeyKeepsTheFilesLineEnds) {
  ScratchFolder dir;
  writekey("new.cfg", dir.path(), "speed", "3");
  EXPECT_EQ(dir.read("new.cfg"), "speed = 3\r\n");
  dir.write("unix.cfg", "a = 1\nb = 2\n");
  writekey("unix.cfg", dir.path(), "c", "3");
  EXPECT_EQ(dir.read("unix.cfg"), "a = 1\nb = 2\nc = 3\n");
  dir.write("empty.cfg", "");
  writekey("empty.cfg", dir.path(), "a", "1");
  EXPECT_EQ(dir.read("empty.cfg"), "a = 1\r\n");
  dir.write("Mixed.CFG", "a = 1");
  writekey("mixed.cfg", dir.path(), "a", "2");  // the existing file, found whatever its case
  EXPECT_EQ(dir.read("Mixed.CFG"), "a = 2\r\n");
}

TEST(KeyValueFile, WriteKeyFailuresLoseNothing) {
  ScratchFolder dir;
  // A missing folder or a name leaving the folder throws before anything is written.
  EXPECT_THROW(writekey("a.cfg", dir.file("missing"), "a", "1"), InOutError);
  EXPECT_THROW(writekey("../a.cfg", dir.path(), "a", "1"), InOutError);

  // A write that fails half-way (here: the file size limit) leaves the old file.
  const std::string old = "a = 1\r\nb = 2\r\n";
  dir.write("config.cfg", old);
  // The file size limit drops to 20 bytes, less than the new content, so the write fails part-way;
  // SIGXFSZ is ignored because by default it ends the process, so the write fails with an error
  // instead.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 20;
  setrlimit(RLIMIT_FSIZE, &small);
  bool threw = false;
  try {
    writekey("config.cfg", dir.path(), "b", std::string(100, 'x'));
  } catch (const InOutError&) {
    threw = true;
  }
  // Limit and signal are restored right after the call, before any check, so the rest of the run
  // writes without the limit.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_TRUE(threw);
  EXPECT_EQ(dir.read("config.cfg"), old);
  EXPECT_EQ(dir.names(), std::set<std::string>{"config.cfg"});
}
