// Brace jump tables for loop blocks and the main script, and comment stripping.
#include "gamedata/scriptblocks.h"

#include <gtest/gtest.h>

#include "gamedata/mainvars.h"

using namespace qv;

namespace {

// Keeps only entries with a nonzero opening column, since a column of 0 marks an unused entry.
// Columns are 1-based.
std::vector<std::array<int, 2>> loopjumps(const Arr<Rjump, 1, maxbraces>& t) {
  std::vector<std::array<int, 2>> out;
  for (const auto& j : t)
    if (j.opencol != 0) out.push_back({j.opencol, j.closecol});
  return out;
}

// Works as loopjumps does for the main table. Line numbers are 0-based indexes into the script,
// and columns are 1-based.
std::vector<std::array<int, 4>> mainjumps() {
  std::vector<std::array<int, 4>> out;
  for (const auto& j : mv.mainjumps)
    if (j.opencol != 0) out.push_back({j.openline, j.opencol, j.closeline, j.closecol});
  return out;
}

// Builds "x" followed by n pairs "{}", so pair k opens at column 2k and closes at 2k+1. For
// example, pair 100 sits at columns 200 and 201.
std::string manybraces(int n) {
  std::string s = "x";
  for (int i = 0; i < n; ++i) s += "{}";
  return s;
}

}  // namespace

// In "x{a{b}c}d{e" the last "{" is at column 10 of 11 characters, so its close is recorded as 12.
// In "a}{" the stray "}" is ignored and the "{" at column 3 gets close column 4.
TEST(ScriptBlocks, LoopBracePositions) {
  using J = std::vector<std::array<int, 2>>;
  struct Case {
    const char* text;
    J jumps;
  } cases[] = {
      {"{if_x (a) {b} c}", {{11, 13}}},            // the outer brace at 1 is not entered
      {"x{a{b}c}d{e", {{2, 8}, {4, 6}, {10, 12}}},  // unmatched: one past the end
      {"a}{", {{3, 4}}},
      {"", {}},
  };
  for (const auto& c : cases) {
    resetmainvars();
    // A stale entry in the last slot must be gone after the scan, which shows the whole table is
    // cleared and not only the entries written.
    mv.loop1jumps[100] = {7, 7};  // cleared by every scan
    EXPECT_EQ(bracepositions(1, c.text), 0);
    EXPECT_EQ(loopjumps(mv.loop1jumps), c.jumps) << c.text;
    EXPECT_TRUE(loopjumps(mv.loop2jumps).empty());
  }
  // Block 2 fills only loop2jumps.
  bracepositions(2, "a {b}");
  EXPECT_EQ(loopjumps(mv.loop2jumps), (J{{3, 5}}));
}

TEST(ScriptBlocks, MainScriptBracePositions) {
  using J = std::vector<std::array<int, 4>>;
  struct Case {
    StringList lines;
    J jumps;
  } cases[] = {
      {{"if (a) {", " walk", " }"}, {{0, 8, 2, 2}}},
      {{"a {", "}", " b }"}, {{0, 3, 2, 4}}},  // a "}" at column 1 is passed over
      {{"a {", " b"}, {{0, 3, 1, 3}}},         // unmatched: one past the last line's end
      {{"a {", "", " }"}, {{0, 3, 1, 1}}},     // an empty line ends the search
      {{"x {a {b} c}"}, {{0, 3, 0, 11}, {0, 6, 0, 8}}},
      {{"if {", " if {", "  x", " }", " }"}, {{0, 4, 4, 2}, {1, 5, 3, 2}}},
      {{"{", " }"}, {}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    resetmainvars();
    // Slot 1 is preset so that a scan which finds nothing must still clear it.
    mv.mainjumps[1] = {9, 9, 9, 9};
    mv.cutscenes[3].skript = c.lines;
    scanblocks(3);
    EXPECT_EQ(mainjumps(), c.jumps) << (c.lines.empty() ? "" : c.lines[0]);
  }
}

TEST(ScriptBlocks, TablesStopAtAHundredBraces) {
  resetmainvars();
  bracepositions(1, manybraces(150));
  auto jumps = loopjumps(mv.loop1jumps);
  ASSERT_EQ(jumps.size(), 100u);
  EXPECT_EQ(jumps.back(), (std::array<int, 2>{200, 201}));

  mv.cutscenes[1].skript = {manybraces(60), manybraces(60)};
  scanblocks(1);
  auto main = mainjumps();
  ASSERT_EQ(main.size(), 100u);
  EXPECT_EQ(main.back(), (std::array<int, 4>{1, 80, 1, 81}));
  EXPECT_EQ(mv.konsole.liste,
            (StringList{"\xA6More than 100 braces in loop block 1; the rest are matched while running",
                        "\xA6More than 100 braces in the main script; the rest are matched while "
                        "running"}));

  // Exactly a hundred fit without a warning.
  resetmainvars();
  // Exactly 100 pairs fill the table and log nothing.
  bracepositions(2, manybraces(100));
  EXPECT_EQ(loopjumps(mv.loop2jumps).size(), 100u);
  EXPECT_TRUE(mv.konsole.liste.empty());
}

// A line that ends up empty, or was empty, becomes six spaces. "(*)" is removed whole, so the star
// may serve both the open and the close. The first "*)" ends a comment even if another "(*" came
// before it.
TEST(ScriptBlocks, StripCommentsAcrossLines) {
  const std::string six(6, ' ');
  struct Case {
    StringList in, out;
  } cases[] = {
      {{"walk (a) (* go *) talk"}, {"walk (a)  talk"}},
      {{"a (* start", "middle", "end *) b"}, {"a ", six, " b"}},
      {{"x(*)y"}, {"xy"}},
      {{"", "z", "(* all *)"}, {six, "z", six}},
      {{"a (* open", "b", "c"}, {"a ", six, six}},            // never closed
      {{"(* a *", ") b", "c *) d"}, {six, six, " d"}},        // "*" and ")" on two lines
      {{"(* (* x *) y *)"}, {" y *)"}},                       // comments do not nest
      {{"say (a*b) (c)"}, {"say (a*b) (c)"}},
  };
  for (const auto& c : cases) {
    resetmainvars();
    mv.cutscenes[2].skript = c.in;
    // Kind 2 with index 2 addresses cutscene 2.
    stripcomments(2, 2, 0, 0);
    EXPECT_EQ(mv.cutscenes[2].skript, c.out) << c.in[0];
  }
}

// Kinds 1 to 6 reach, in turn, the room, cutscene, item, room character, room object and walk-map
// cell scripts. For kind 5 the third argument is the object number, and for kind 6 the last two
// arguments are the cell's row and column.
TEST(ScriptBlocks, StripCommentsReachesEveryKindOfScript) {
  resetmainvars();
  const StringList in{"go (* x *)"}, out{"go "};
  mv.rooms[4].skript = in;
  mv.cutscenes[4].skript = in;
  mv.gameitems[4].skript = in;
  mv.roomchars[4].charskript = in;
  mv.rooms[4].objekt[5].skript = in;
  mv.rooms[4].walkmap[6][7].script.edit() = in;
  for (int kind = 1; kind <= 6; ++kind) stripcomments(kind, 4, kind == 5 ? 5 : 6, 7);
  EXPECT_EQ(mv.rooms[4].skript, out);
  EXPECT_EQ(mv.cutscenes[4].skript, out);
  EXPECT_EQ(mv.gameitems[4].skript, out);
  EXPECT_EQ(mv.roomchars[4].charskript, out);
  EXPECT_EQ(mv.rooms[4].objekt[5].skript, out);
  EXPECT_EQ(mv.rooms[4].walkmap[6][7].script.get(), out);

  // An empty cell or object script stays empty and takes no memory.
  stripcomments(6, 9, 1, 1);
  stripcomments(5, 9, 1, 0);
  EXPECT_FALSE(mv.rooms[9].walkmap.allocated());
  EXPECT_FALSE(mv.rooms[9].objekt.allocated());
  // Room 1001 is past the room table and row 193 is past the walk map's rows, so both calls throw
  // RangeError.
  EXPECT_THROW(stripcomments(1, 1001, 0, 0), RangeError);
  EXPECT_THROW(stripcomments(6, 1, 193, 1), RangeError);
}
