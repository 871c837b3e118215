// Keys, typed characters and the wheel: the key-state table, text entry,
// Esc, the developer keys and verb cycling.
#include "gameloop/keyboard.h"

#include <string>
#include <vector>

#include "inputfixture.h"
#include "script/commandexecutor.h"

using namespace qv;
using namespace qv::testing;

namespace {

// Each test starts with an empty key-state table and records, in order, the keyword of every
// script command that runs, so a test can check for example that Esc issued only "stopavi".
class Keys : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    // Clears every entry of the shared key-state table so that no press left by an earlier test
    // counts as down or held.
    for (Rkeystate& k : mv.keystate) k = {0, 0, -1};
    // The trace writes into this fixture's vector, so TearDown installs an empty function before
    // the fixture is destroyed.
    setcommandtrace([this](std::string_view keyword) { commands.emplace_back(keyword); });
  }
  void TearDown() override { setcommandtrace({}); }

  // A text entry on variable slot 4 holding text, cursor at its end.
  static std::string& entry(const std::string& text, int maxchar) {
    // Variable slot 4 becomes a string variable, and text entry is pointed at it through giveover
    // 4; backup keeps the starting text for Esc to restore.
    Rgameint& v = mv.gameints[4];
    v.name = "answer";
    v.isstring = true;
    v.text = text;
    Entertextstuff& te = mv.textentry;
    te.active = true;
    te.giveover = 4;
    te.maxchar = maxchar;
    te.backup = text;
    te.cursorpos = static_cast<int>(text.size());
    // Returns the variable's own text by reference, so a test sees each edit that typing makes,
    // and a test can also change the text behind the entry's back.
    return v.text;
  }
  static void type(const std::string& s) {
    // The cast to unsigned char makes bytes above 0x7F, such as 0xE4, arrive as 228 and not as a
    // negative code.
    for (char c : s) keypress(static_cast<unsigned char>(c));
  }

  std::vector<std::string> commands;
};

// The first press sets down and held and starts lifetime at 10; a repeat while held does not set
// down again after a condition has consumed it.
TEST_F(Keys, PressReleaseAndAutoRepeat) {
  keydown('A', 0);
  EXPECT_EQ(mv.keystate['A'].down, 1);
  EXPECT_EQ(mv.keystate['A'].held, 1);
  EXPECT_EQ(mv.keystate['A'].lifetime, 10);
  mv.keystate['A'].down = 0;  // consumed by a condition
  mv.keystate['A'].lifetime = -1;
  keydown('A', 0);  // auto-repeat while held
  EXPECT_EQ(mv.keystate['A'].down, 0);
  keyup('A');
  EXPECT_EQ(mv.keystate['A'].held, 0);
  keydown('A', 0);
  EXPECT_EQ(mv.keystate['A'].down, 1);
  keyup('A');
  // Release clears held but leaves down alone, so a quick press and release is still seen by the
  // next condition check.
  EXPECT_EQ(mv.keystate['A'].down, 1);  // down waits to be consumed
  keydown(300, 0);                      // outside the table: ignored
}

// Key 220 is the console key: it sets consolekeyheld but no table entry; an open console, an
// active text entry or a non-playing game state each keep B, C and D out of the table.
TEST_F(Keys, NoEntryForConsoleKeyOpenConsoleTextEntryOrOutsideTheGame) {
  keydown(220, 0);
  EXPECT_EQ(mv.keystate[220].held, 0);
  EXPECT_TRUE(mv.consolekeyheld);
  mv.konsole.active = true;
  keydown('B', 0);
  mv.konsole.active = false;
  entry("x", 5);
  keydown('C', 0);
  mv.textentry.active = false;
  mv.gamestate = GameState::loading;
  keydown('D', 0);
  for (int k : {'B', 'C', 'D'}) EXPECT_EQ(mv.keystate[k].down, 0) << char(k);
}

// Round and square brackets, braces, 0x7F, 0xB6 and control bytes are refused, while ';', '"' and
// 0xE4 are taken; with maxchar 8 and six bytes already typed, only "de" of "defg" fits.
TEST_F(Keys, TextEntryTypingAndRefusedCharacters) {
  std::string& text = entry("", 8);
  type("a(b]c;\"");
  keypress(0xE4);  // a letter of the game's code page
  EXPECT_EQ(text, "abc;\"\xE4");
  type("{}\x7F\xB6\x1F");
  EXPECT_EQ(text, "abc;\"\xE4");
  type("defg");  // only two fit
  EXPECT_EQ(text, "abc;\"\xE4" "de");
  EXPECT_EQ(mv.textentry.cursorpos, 8);
}

// Key 37 moves left, 36 goes home, 35 goes to the end, 39 moves right and keypress 8 deletes
// before the cursor. From "abcd" with the cursor at 4, two lefts give 2 and backspace removes 'b'.
// That leaves "acd" with the cursor at 1, and 'X' is inserted there.
TEST_F(Keys, TextEntryCursorAndBackspace) {
  std::string& text = entry("abcd", 10);
  keydown(37, 0);  // left
  keydown(37, 0);
  keypress(8);
  EXPECT_EQ(text, "acd");
  EXPECT_EQ(mv.textentry.cursorpos, 1);
  type("X");
  EXPECT_EQ(text, "aXcd");
  keydown(36, 0);  // home
  keypress(8);     // nothing before the cursor
  keydown(37, 0);
  EXPECT_EQ(mv.textentry.cursorpos, 0);
  EXPECT_EQ(text, "aXcd");
  keydown(35, 0);  // end
  keydown(39, 0);  // right stops at the end
  EXPECT_EQ(mv.textentry.cursorpos, 4);
  // The text is now shorter than the cursor position 4, so the next character is added at the end.
  text = "q";  // changed by a script: the cursor stands at the end
  type("r");
  EXPECT_EQ(text, "qr");
}

// Return ends the entry and keeps the typed text; Esc ends it and restores the backup, and an Esc
// used this way does not mark key 27 as down.
TEST_F(Keys, TextEntryEndsWithReturnOrEscBringsTheOldTextBack) {
  std::string& text = entry("old", 10);
  type("er");
  keydown(13, 0);
  EXPECT_FALSE(mv.textentry.active);
  EXPECT_EQ(text, "older");
  entry("old", 10);
  type("er");
  keydown(27, 0);
  EXPECT_FALSE(mv.textentry.active);
  EXPECT_EQ(text, "old");
  EXPECT_EQ(mv.keystate[27].down, 0);
}

TEST_F(Keys, TextEntryOnAMissingVariableTypesNothing) {
  entry("", 10);
  // Slot 99999 holds no variable, so typing must write nowhere, and Esc must still end the entry.
  mv.textentry.giveover = 99999;
  type("ab");
  keydown(27, 0);
  EXPECT_FALSE(mv.textentry.active);
}

// In a cutscene Esc sets jumpover, zeroes the wait and the speaking time and clears timewait, and
// with videoticks set it runs exactly one command, "stopavi"; unlike text entry it leaves key 27
// down for scripts.
TEST_F(Keys, EscSkipsACutsceneAndStopsItsVideo) {
  Rroomchar& c = placechar(2, 100, 100);
  c.speaktime = 50;
  mv.cutmode.incutscene = true;
  mv.waitcount = 30;
  mv.videoticks = 12;
  mv.timewait = true;
  keydown(27, 0);
  EXPECT_TRUE(mv.cutmode.jumpover);
  EXPECT_EQ(mv.waitcount, 0);
  EXPECT_EQ(c.speaktime, 0);
  EXPECT_FALSE(mv.timewait);
  EXPECT_EQ(commands, (std::vector<std::string>{"stopavi"}));
  EXPECT_EQ(mv.keystate[27].down, 1);
}

// With ownmenu and a menu room name, Esc opens the menu room with "subroom". While a sub room is
// open, Esc only runs "return": the first return closes the menu room, and the third press does
// not reopen it in the same press. Each press is released first so that the next keydown is a new
// press.
TEST_F(Keys, EscOpensAndClosesTheGamesMenuRoom) {
  mv.ownmenu = true;
  mv.menuroomname = "menu";
  mv.menufadetime = 3;
  keydown(27, 0);
  EXPECT_TRUE(mv.menuroomopen);
  keyup(27);
  mv.subroomopen = true;  // the menu room is now the open sub room
  keydown(27, 0);
  EXPECT_FALSE(mv.menuroomopen);
  keyup(27);
  keydown(27, 0);  // another sub room: closed, no menu in the same press
  EXPECT_FALSE(mv.menuroomopen);
  EXPECT_EQ(commands, (std::vector<std::string>{"subroom", "return", "return"}));
  // While the room is fading, Esc does not open the menu room.
  mv.fadestate = FadeState::fadeout;
  mv.subroomopen = false;
  keyup(27);
  keydown(27, 0);  // not while the room fades
  EXPECT_FALSE(mv.menuroomopen);
}

TEST_F(Keys, ConsoleKeyHeldOverAHundredTicksTurnsDeveloperModeOn) {
  // The threshold is strict: 100 ticks of holding leave developer mode off and 101 turn it on;
  // release clears consolekeyheld either way.
  for (auto [ticks, on] : {std::pair{100, false}, {101, true}}) {
    mv.developermode = false;
    keydown(220, 0);
    mv.consolekeytime = ticks;
    keyup(220);
    EXPECT_EQ(mv.developermode, on) << ticks;
    EXPECT_FALSE(mv.consolekeyheld);
  }
}

// Keys 107 and 109 change the speed by 0.05 per press, and only in developer mode: 2.95 goes to
// 3.05 and 1.05 to 0.95. The info-page and pause keys (122, 'N', '3', 19) act on release, not on
// press.
TEST_F(Keys, SpeedKeysAndInfoPagesInDeveloperMode) {
  keydown(107, 0);
  EXPECT_DOUBLE_EQ(mv.gamespeed, 1.0);  // not without developer mode
  mv.developermode = true;
  mv.gamespeed = 2.95;
  keydown(107, 0);
  keydown(107, 0);
  EXPECT_NEAR(mv.gamespeed, 3.05, 1e-9);
  mv.gamespeed = 1.05;
  keydown(109, 0);
  keydown(109, 0);
  EXPECT_NEAR(mv.gamespeed, 0.95, 1e-9);
  keyup(122);
  EXPECT_TRUE(mv.gameinfo);
  mv.gameinfomore = true;
  keyup('N');
  EXPECT_EQ(mv.gameinfopage, 2);
  mv.gameinfomore = false;
  keyup('N');
  EXPECT_EQ(mv.gameinfopage, 1);
  keyup('3');
  EXPECT_EQ(mv.gameinfokind, 3);
  keyup(19);
  EXPECT_TRUE(mv.devpause);
}

// Slots 1, 3 and 5 have a cursor frame, so these are the slots the wheel stops on; from these
// tables slot 3 shows "look", slot 5 shows "take" and slot 1 shows no verb.
TEST_F(Keys, WheelCyclesVerbSlots) {
  Rmouse& m = mv.mousestate;
  for (int s : {1, 3, 5}) m.frame[s][1] = "cursor";
  m.commands[3] = 4;
  m.commands[5] = 5;
  mv.commandlist[2][1] = "look";
  mv.commandlist[3][1] = "take";
  m.currentbefehl = 3;
  wheeldown();
  // Without usewheel, a wheel turn only marks wheelisdown for 10 ticks and leaves the verb alone.
  EXPECT_EQ(m.wheelisdown, 10);
  EXPECT_EQ(m.currentbefehl, 3);  // the wheel is not for verbs in this game
  m.usewheel = true;
  m.rightclick = 1;
  std::vector<std::pair<int, std::string>> seen;
  // Down from 3 goes to 5, and down again wraps to 1; up runs the same cycle back, 1 to 5 to 3.
  for (auto turn : {wheeldown, wheeldown, wheelup, wheelup}) {
    turn();
    seen.emplace_back(m.currentbefehl, mv.currentcommand);
  }
  EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{
                      {5, "take"}, {1, ""}, {5, "take"}, {3, "look"}}));
  EXPECT_EQ(m.wheelisup, 10);
  // In a cutscene the wheel does not change the verb.
  mv.cutmode.incutscene = true;
  wheelup();
  EXPECT_EQ(m.currentbefehl, 3);
}

}  // namespace
