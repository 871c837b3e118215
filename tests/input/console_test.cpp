// The developer console: opening and closing, history, scrolling and the
// words of a typed line.
#include "gameloop/console.h"

#include <string>
#include <vector>

#include "gamedata/codepage.h"
#include "gameloop/keyboard.h"
#include "inputfixture.h"
#include "script/commandexecutor.h"

using namespace qv;
using namespace qv::testing;

namespace {

class Console : public InputTest {
 protected:
  // Each test starts with developer mode on, the trace hooked and the console opened by key 220;
  // the assertion stops a test early if that key no longer opens it.
  void SetUp() override {
    InputTest::SetUp();
    mv.developermode = true;
    // The trace records the keyword of every statement actually executed, so a test can tell a
    // line that ran from one that was only reported.
    setcommandtrace([this](std::string_view keyword) { commands.emplace_back(keyword); });
    keydown(220, 0);
    ASSERT_TRUE(mv.konsole.active);
  }
  // Clearing the trace keeps the lambda, which captures this fixture, from being called after the
  // fixture is gone.
  void TearDown() override { setcommandtrace({}); }

  // Types the line and presses Return; the lines it added to the list.
  StringList enter(const std::string& line) {
    for (char c : line) keypress(static_cast<unsigned char>(c));
    // The size is taken after typing but before Return, so the slice returned holds only the echo
    // and reply lines that Return appends.
    const std::size_t before = mv.konsole.liste.size();
    keydown(13, 0);
    EXPECT_EQ(mv.konsole.zeile, "");
    return StringList(mv.konsole.liste.begin() + static_cast<long>(before), mv.konsole.liste.end());
  }

  std::vector<std::string> commands;
};

// SetUp left the console open with the mouse disabled and hidden; Esc restores the mouse.
TEST_F(Console, OpenCloseAndMouse) {
  EXPECT_TRUE(mv.mousedisabled);
  EXPECT_FALSE(mv.mouseshown);
  mv.konsole.pos = 2;
  mv.konsole.scrollpos = 4;
  keydown(27, 0);  // Esc keeps the position and scroll
  EXPECT_FALSE(mv.konsole.active);
  EXPECT_FALSE(mv.mousedisabled);
  EXPECT_TRUE(mv.mouseshown);
  EXPECT_EQ(mv.konsole.pos, 2);
  keydown(220, 0);
  keydown(220, 0);  // the console key resets them
  EXPECT_FALSE(mv.konsole.active);
  EXPECT_EQ(mv.konsole.pos, 0);
  EXPECT_EQ(mv.konsole.scrollpos, 0);
}

TEST_F(Console, TypingRefusesBracesCaretAndPilcrow) {
  // The braces, caret and the two high bytes are dropped while the space is kept, giving "abc d";
  // key 8 then removes the final "d".
  for (char c : std::string("a{b}^c\x7f\xb6 d")) keypress(static_cast<unsigned char>(c));
  EXPECT_EQ(mv.konsole.zeile, "abc d");
  keypress(8);
  EXPECT_EQ(mv.konsole.zeile, "abc ");
  EXPECT_EQ(trimspaces("  x y  "), "x y");
  EXPECT_EQ(trimspaces("   "), "");
  // A 20000-character line comes back cut to 9999 characters.
  EXPECT_EQ(trimspaces(std::string(20000, 'a')).size(), 9999u);
}

TEST_F(Console, Words) {
  mv.rooms[1].width = 800;
  mv.rooms[1].height = 600;
  mv.rooms[1].position = {100, 40};
  mv.rooms[1].light[1] = 1;
  mv.rooms[1].light[2] = 2;
  mv.rooms[1].light[3] = 3;
  mv.roomchars[2].instance = "bob";
  mv.roomchars[2].iswhere = "hall";
  // Reply lines start with the \xA6 byte, while an echoed input line does not.
  const std::string D = "\xA6--------------------------------";
  // Each case pairs a typed line with exactly the lines Return adds and whether a statement ran;
  // "wowza" and "IDDQD" get a reply without an echo, and "timer x" adds nothing.
  struct Case {
    const char* line;
    StringList printed;
    bool runs;
  } cases[] = {
      {"wowza", {"\xA6GTFO"}, false},
      {"  IDDQD now", {"\xA6GodMode \"On\""}, false},
      {"timer x", {}, false},
      {"room hall",
       {"room hall", D, "\xA6Room \"hall\"", D, "\xA6Width : 800 Height : 600",
        "\xA6Viewposition : 5/2", "\xA6Light : 1;2;3"},
       false},
      {"Room Hall", {"Room Hall", "\xA6Room \"Hall\" not found."}, false},
      {"object nothing", {"object nothing", "\xA6Object \"nothing\" not found."}, false},
      {"variables", {"variables", "\xA6There are currently 0 numbers and strings in use."}, false},
      {"functions", {"functions", D, "\xA6" "Functions currently running", D,
                     "\xA6The are no functions in progress."}, false},
      {"room", {"room"}, false},  // no such statement: run, nothing traced, echoed
      {"setnum(v;1)", {"setnum(v;1)"}, true},
  };
  // The trace is cleared per case so runs reflects only that line.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    commands.clear();
    EXPECT_EQ(enter(c.line), c.printed);
    EXPECT_EQ(!commands.empty(), c.runs);
  }
  // The echo is rewritten to "char  bob", and the name is lower-cased, so "Bob" finds instance
  // "bob".
  const StringList bob = enter("Character Bob");
  ASSERT_GE(bob.size(), 4u);
  EXPECT_EQ(bob[0], "char  bob");
  EXPECT_EQ(bob[2], "\xA6" "Character \"bob\"");
  EXPECT_EQ(bob[4], "\xA6Where : hall");
}

// In code page 932 the character report lower-cases the name as the commands
// store it: the trail byte "A" of ア (83 41) is no letter.
TEST_F(Console, ACharacterNamedInDoubleByteCharactersIsFound) {
  // The default code page is restored before any assertion, so a failing check cannot leave 932
  // set for later tests.
  ASSERT_TRUE(setgamecodepage(932));
  mv.roomchars[2].instance = "b\x83\x41";
  mv.roomchars[2].iswhere = "hall";
  const StringList found = enter("char B\x83\x41");
  ASSERT_TRUE(setgamecodepage(defaultcodepage));
  ASSERT_GE(found.size(), 3u);
  EXPECT_EQ(found[2], "\xA6" "Character \"b\x83\x41\"");
}

TEST_F(Console, StatementsRunOnlyInDeveloperMode) {
  // Outside developer mode a statement line adds no echo and runs nothing.
  mv.developermode = false;
  EXPECT_TRUE(enter("setnum(v;1)").empty());
  EXPECT_TRUE(commands.empty());
}

TEST_F(Console, HistoryAndScrolling) {
  for (const char* l : {"room a", "room b", "room c"}) enter(l);
  Rkonsole& k = mv.konsole;
  ASSERT_EQ(k.maxpos, 3);
  // Key 38 walks from newest to oldest and stops at the oldest, so the fourth press repeats "room
  // a" with pos at 3.
  for (const char* want : {"room c", "room b", "room a", "room a"}) {
    keydown(38, 0);
    EXPECT_EQ(k.zeile, want);
  }
  EXPECT_EQ(k.pos, 3);
  keydown(40, 0);
  EXPECT_EQ(k.zeile, "room b");
  // Stepping forward past the newest entry returns to pos 0 and an empty line.
  keydown(40, 0);
  keydown(40, 0);
  EXPECT_EQ(k.pos, 0);
  EXPECT_EQ(k.zeile, "");
  // Key 34 at scroll 0 stays at 0, key 33 raises it by 2, and key 34 brings it back.
  keydown(34, 0);
  EXPECT_EQ(k.scrollpos, 0);
  keydown(33, 0);
  EXPECT_EQ(k.scrollpos, 2);
  keydown(34, 0);
  EXPECT_EQ(k.scrollpos, 0);
  // While the console is open, a key press goes to the console and is not marked down in keystate.
  keydown('A', 0);
  EXPECT_EQ(mv.keystate['A'].down, 0);
}

}  // namespace
