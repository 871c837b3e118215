// The tick's file account: which file statements an ordinary tick has for
// free, what the rest costs, and that a tick after one whose file work held a
// source back has none free.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/codepage.h"
#include "gamedata/mainvars.h"
#include "script/costlystatements.h"
#include "script/tickwork.h"

using namespace qv;

namespace {

struct Note {
  FileKind kind;
  std::uintmax_t bytes;
  bool synced;
};

// What the notes of one tick cost, in statements.
std::uintmax_t cost(const std::vector<Note>& notes) {
  for (const Note& n : notes) notefilework(n.kind, "statement", n.bytes, n.synced);
  return takefilework().statements;
}

std::uintmax_t charged(std::uintmax_t bytes, bool synced) {
  return (bytes + (synced ? syncbytes : 0)) / filebytesperstatement;
}

TEST(FileWork, AnOrdinaryTickIsFreeAndWhatGoesPastItCountsByItsBytes) {
  constexpr std::uintmax_t big = 64u << 20, save = 1u << 20, small = 16u << 10;
  const std::vector<Note> variables(freevariablefiles, Note{FileKind::variables, small, true});
  std::vector<Note> onemore = variables;
  onemore.push_back({FileKind::variables, small, true});
  struct Case {
    const char* what;
    std::vector<Note> notes;
    std::uintmax_t statements;
  } cases[] = {
      {"a save of the largest size", {{FileKind::save, big, true}}, 0},
      {"a load, and the save it goes on with", {{FileKind::load, save, false}, {FileKind::save, save, true}}, 0},
      {"a second save", {{FileKind::save, save, true}, {FileKind::save, save, true}}, charged(save, true)},
      {"a second load", {{FileKind::load, save, false}, {FileKind::load, 800, false}}, charged(800, false)},
      {"a row of variable files", variables, 0},
      {"one more", onemore, charged(small, true)},
      {"a large variable file first", {{FileKind::variables, big, true}}, 0},
      {"then a small one",
       {{FileKind::variables, freevariablebytes, true}, {FileKind::variables, 100, true}},
       charged(100, true)},
      {"a slot without a file", {{FileKind::save, 0, true}, {FileKind::save, save, true}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startfilework();
    EXPECT_EQ(cost(c.notes), c.statements);
  }
  // Held back by its file work, a source gets none free in the next tick; a
  // tick that held nothing back gives it all again.
  startfilework();
  notefileheld();
  startfilework();
  EXPECT_EQ(cost({{FileKind::save, save, true}}), charged(save, true));
  startfilework();
  EXPECT_EQ(cost({{FileKind::save, save, true}}), 0u);
}

// The message of a tick held back by its file work quotes the statement's first
// characters whole: in code page 932 its 60th byte may be a lead byte.
TEST(FileWork, TheMessageQuotesWholeCharacters) {
  resetmainvars();
  ASSERT_TRUE(setgamecodepage(932));
  std::string kanji;
  for (int i = 0; i < 30; ++i) kanji += "\x83\x41";
  const std::string statement = "x" + kanji + ")";
  tickwork().start();
  notefilework(FileKind::save, statement, 1u << 20, true);
  notefilework(FileKind::save, statement, 1u << 20, true);
  const bool went = tickwork().spend();
  ASSERT_TRUE(setgamecodepage(defaultcodepage));
  EXPECT_FALSE(went);
  ASSERT_FALSE(mv.konsole.liste.empty());
  const std::string& message = mv.konsole.liste.back();
  EXPECT_NE(message.find(" with x" + kanji.substr(0, 58) + "..., whose files moved"), std::string::npos) << message;
  // Two fresh ticks: the next has its free file work again.
  tickwork().start();
  tickwork().start();
}

}  // namespace
