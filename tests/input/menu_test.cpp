// The built-in menu: hover regions, item clicks, the "Really?" box, slot-name
// typing and the slot-name file.
#include "gameloop/menu.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gamedata/closerequest.h"
#include "gamedata/folders.h"
#include "gamedata/messagelist.h"
#include "gamedata/savegames.h"
#include "gamedata/wholefile.h"
#include "gameloop/keyboard.h"
#include "inputfixture.h"
#include "render/fonttext.h"
#include "script/commandexecutor.h"

using namespace qv;
using namespace qv::testing;
namespace fs = std::filesystem;

namespace {

// Matches the pattern height given to font 1 in SetUp; every hover position below is built from
// it.
constexpr int H = 10;  // font 1's cell height
// Top, left, right and bottom of the menu box, its margin, and the two column offsets; the hover
// and click cases derive their pixels from these.
constexpr int T = 100, L = 100, R = 500, B = 400, M = 10, C1 = 80, C2 = 200;

// Each test gets its own temporary root, named from the random seed and the test name, with a
// saves folder. The root is used as both userpath and temppath, and saves.ini starts as ten "slot
// k" lines. The fixture also installs a command trace and clears the close request.
class Menu : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    mv.gamefonts[1].patheight = H;
    mv.menutop = T;
    mv.menuleft = L;
    mv.menuright = R;
    mv.menubottom = B;
    mv.menumargin = M;
    mv.menucol1 = C1;
    mv.menucol2 = C2;
    mv.menutextonoff = true;
    root = fs::temp_directory_path() /
           ("menutest" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root / "saves");
    mv.userpath = root.string();
    mv.temppath = root.string();
    ini(lines(10));
    setcommandtrace([this](std::string_view keyword) { commands.emplace_back(keyword); });
    // Clears any close request left over, so that ReallyBoxAnswers can check has_value for this
    // test alone.
    takecloserequest();
  }
  void TearDown() override {
    setcommandtrace({});
    takecloserequest();
    // Opening the menu makes the saves folder current, so the current folder is moved out of root
    // before root is removed.
    setcurrentfolder(fs::temp_directory_path().string());
    fs::remove_all(root);
  }

  // Builds "slot 1\r\n" through "slot n\r\n": lines(10) is the exact slot file the fixture writes,
  // and it is expected back whenever no names were stored.
  static std::string lines(int n) {
    std::string t;
    for (int k = 1; k <= n; ++k) t += "slot " + std::to_string(k) + "\r\n";
    return t;
  }
  void ini(const std::string& text) { writewholefile((root / "saves" / "saves.ini").string(), text); }
  std::string ini() { return readwholefile((root / "saves" / "saves.ini").string()); }

  void open() {
    // The flag is cleared first so that the toggle opens the menu; the ASSERT stops the test if it
    // did not.
    mv.builtinmenu = false;
    togglebuiltinmenu();
    ASSERT_TRUE(mv.builtinmenu);
  }
  // Hover on the item, then click it.
  static void choose(const std::string& item) {
    // Sets the hovered item directly in place of pointer coordinates, then clicks on it.
    mv.menuchoice = item;
    menuclick();
  }
  static void type(const std::string& s) {
    for (char c : s) keypress(static_cast<unsigned char>(c));
  }

  fs::path root;
  std::vector<std::string> commands;
};

// Slot rows start at T and are H apart, with row 1 taking y T through T+H. The slot column lies
// strictly right of L and left of L+C2+M, and nothing lies below row 10. Buttons start at x
// R-C1-M+1 = 411, "load" first at y 111, and x 495 is outside them. The text rows sit near B:
// "textspeed" at y 368 and 376, "textonoff" at y 383, and nothing at y 392.
TEST_F(Menu, HoverRegions) {
  mv.builtinmenu = true;
  const int bx = R - C1 - M + 1;  // inside the button column
  struct Case {
    int x, y;
    const char* choice;
  } cases[] = {
      {L + 1, T + 1, "slot1"},
      {L + 1, T + H, "slot1"},  // a row covers H + 1 pixels
      {L + 1, T + H + 1, "slot2"},
      {L + 1, T + 10 * H + 9, "slot10"},
      {L + 1, T + 10 * H + 10, ""},  // strict bound below the column
      {L, T + 5, ""},
      {L + C2 + M, T + 5, ""},
      {bx, T + H + 1, "load"},
      {bx, T + H, ""},
      {R - M / 2, T + H + 5, ""},
      {bx, T + 3 * H + 5, "save"},
      {bx, T + 6 * H + 5, "new"},
      {bx, T + 9 * H + 9, "quit"},
      {L + 1, B - 3 * H - 2, "textspeed"},
      {R - 1, B - 2 * H - 4, "textspeed"},
      {L + 1, B - 2 * H + 3, "textonoff"},
      {L + 1, B - H + 2, ""},
  };
  for (const Case& c : cases) {
    // A stale value is put in before each hover, so each case proves that menuhover writes, an
    // empty string included.
    mv.menuchoice = "stale";
    menuhover(c.x, c.y);
    EXPECT_EQ(mv.menuchoice, c.choice) << c.x << "," << c.y;
  }
  // With menutextonoff off, the text on/off row is not a target.
  mv.menutextonoff = false;
  menuhover(L + 1, B - 2 * H + 3);
  EXPECT_EQ(mv.menuchoice, "");
}

// The box is centred on (320, 240) in the 640 x 480 game. "yes" spans x cx-tw/2-10 through cx-1
// and "no" spans cx through cx+tw/2+10, both for y cy through cy+H+3; hovering sets only
// menuanswer.
TEST_F(Menu, ReallyBoxHalves) {
  mv.builtinmenu = true;
  mv.menuconfirm = true;
  mv.menuchoice = "quit";
  const int tw = textwidth("Really?", 1), cx = 320, cy = 240;
  struct Case {
    int x, y;
    const char* answer;
  } cases[] = {
      {cx - tw / 2 - 10, cy, "yes"}, {cx - 1, cy + H + 3, "yes"}, {cx, cy, "no"},
      {cx + tw / 2 + 10, cy, "no"},  {cx + tw / 2 + 11, cy, ""},  {cx - tw / 2 - 11, cy, ""},
      {cx - 1, cy - 1, ""},          {cx, cy + H + 4, ""},
  };
  for (const Case& c : cases) {
    menuhover(c.x, c.y);
    EXPECT_EQ(mv.menuanswer, c.answer) << c.x << "," << c.y;
  }
  EXPECT_EQ(mv.menuchoice, "quit");
}

TEST_F(Menu, EscOpensReadingSlotNamesAndClosesByFading) {
  // Lines may end in LF alone; lines missing from the end of the file leave slots 3 to 10 empty.
  ini("alpha\r\nbeta\n\r\n");  // short file: the missing lines read empty
  mv.menuchoice = "load";
  mv.menufade = 7;
  // Esc opens the menu: it starts the fade-in at 0, clears the old choice, reads the names and
  // makes userpath/saves the current folder.
  keydown(27, 0);
  ASSERT_TRUE(mv.builtinmenu);
  EXPECT_TRUE(mv.menufadein);
  EXPECT_EQ(mv.menufade, 0);
  EXPECT_EQ(mv.menuchoice, "");
  EXPECT_EQ(mv.saveslotnames[1], "alpha");
  EXPECT_EQ(mv.saveslotnames[2], "beta");
  for (int k = 3; k <= 10; ++k) EXPECT_EQ(mv.saveslotnames[k], "") << k;
  EXPECT_EQ(currentfolder(), joinpath(mv.userpath, "saves"));

  mv.menuconfirm = true;
  // While the "Really?" box is up, the toggle leaves the menu as it is; Esc typed through keypress
  // closes only the box.
  togglebuiltinmenu();  // the box answers Esc through typing, not here
  EXPECT_TRUE(mv.menufadein);
  keypress(27);
  EXPECT_FALSE(mv.menuconfirm);
  EXPECT_TRUE(mv.builtinmenu);
  // A second Esc starts the fade-out, and builtinmenu stays true until the fade ends.
  keydown(27, 0);
  EXPECT_FALSE(mv.menufadein);
  EXPECT_TRUE(mv.builtinmenu);  // cleared when the fade-out ends
}

// A slot-name file that is there but cannot be read keeps the menu closed; one
// that was never made (the saves folder took no file) opens it with no names.
TEST_F(Menu, SlotFileThatCannotBeReadKeepsTheMenuClosedAMissingOneDoesNot) {
  struct Case {
    const char* what;
    std::function<void()> setup;
    bool opens;
  } cases[] = {
      {"saves.ini is a folder", [this] { fs::create_directories(root / "saves" / "saves.ini" / "x"); }, false},
      {"no saves.ini", [] {}, true},
      {"a file where the saves folder should be",
       [this] {
         fs::remove_all(root / "saves");
         writewholefile((root / "saves").string(), "not a folder");
       },
       true},
  };
  std::vector<std::string> messages;
  // Log lines are captured; the count taken before each case makes sure only that case's messages
  // are checked.
  setlogsink([&messages](const std::string& line) { messages.push_back(line); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty saves folder, and "stale" in slot 2 shows whether the names
    // were re-read.
    fs::remove_all(root / "saves");
    fs::create_directories(root / "saves");
    c.setup();
    mv.builtinmenu = false;
    mv.saveslotnames[2] = "stale";
    const std::size_t logged = messages.size();
    togglebuiltinmenu();
    EXPECT_EQ(mv.builtinmenu, c.opens);
    if (c.opens) {
      EXPECT_EQ(mv.saveslotnames[2], "");
      EXPECT_EQ(messages.size(), logged);
    } else {
      ASSERT_GT(messages.size(), logged);
      EXPECT_NE(messages.back().find("Cannot read the save slot names"), std::string::npos);
    }
  }
  // The sink is removed while the captured vector is still alive, and the saves folder is restored
  // for TearDown.
  setlogsink({});
  fs::remove_all(root / "saves");
  fs::create_directories(root / "saves");
}

// The text speed steps down and wraps: 3 becomes 2, 2 becomes 4 and 4 becomes 3. "textonoff" flips
// textshown, and a slot item only sets menuslot and keeps the menu open.
TEST_F(Menu, TextSpeedCyclesAndTextToggles) {
  open();
  for (int from : {3, 2, 4}) {
    mv.textspeedlevel = from;
    choose("textspeed");
    EXPECT_EQ(mv.textspeedlevel, from == 2 ? 4 : from - 1) << from;
  }
  choose("textonoff");
  EXPECT_FALSE(mv.textshown);
  choose("textonoff");
  EXPECT_TRUE(mv.textshown);
  choose("slot10");
  EXPECT_EQ(mv.menuslot, 10);
  choose("slot3");
  EXPECT_EQ(mv.menuslot, 3);
  EXPECT_TRUE(mv.builtinmenu);
}

TEST_F(Menu, SlotNameTyping) {
  open();
  choose("slot2");
  // After slot 2 is chosen, typed keys edit its name through this reference.
  std::string& name = mv.saveslotnames[2];
  name = "ab";
  // Three backspaces on a two-character name leave it empty and go no further.
  type("\b\b\b");
  EXPECT_EQ(name, "");
  type("Z9 x-\xe9.!");  // a hyphen, an accented letter and punctuation are ignored
  EXPECT_EQ(name, "Z9 x");
  type("abcdefghijklmnop");
  // "Z9 x" is 4 characters, so only 11 of the 16 letters fit under the limit of 15.
  EXPECT_EQ(name, "Z9 xabcdefghijk");  // 15 characters at most
  EXPECT_EQ(ini(), lines(10));          // stored only by the next menu action
}

TEST_F(Menu, SaveWritesNamesAndTheSlotFile) {
  open();
  choose("slot10");
  mv.saveslotnames[10] = "last";
  choose("save");
  EXPECT_FALSE(mv.builtinmenu);
  EXPECT_TRUE(fs::exists(root / "saves" / "save.010"));
  std::string want = lines(9) + "last\r\n";
  EXPECT_EQ(ini(), want);
}

// With no save.003, load closes the menu and ends its fade-in. It still writes the names, leaves
// the room fade alone and runs no command.
TEST_F(Menu, LoadOfAMissingSlotOnlyClosesTheMenu) {
  open();
  choose("slot3");
  mv.saveslotnames[3] = "third";
  mv.menufadein = true;
  const FadeState fade = mv.fadestate;
  choose("load");
  EXPECT_FALSE(mv.builtinmenu);
  EXPECT_FALSE(mv.menufadein);
  EXPECT_NE(ini().find("third\r\n"), std::string::npos);
  EXPECT_EQ(mv.fadestate, fade);
  EXPECT_TRUE(commands.empty());
}

// The slot names are not needed to play: NEW and LOAD go ahead when they
// cannot be written, but a slot whose save would be refused loads nothing, not
// even the restart point.
TEST_F(Menu, NewAndLoadNeedNoSlotNamesLoadNeedsAWholeSave) {
  // A whole save of slot 1 is taken from a real savegame call, and each case writes either all of
  // it or its first half back.
  ASSERT_TRUE(savegame(1));
  ASSERT_TRUE(savegame(99));
  const std::string whole = readwholefile((root / "saves" / "save.001").string());
  struct Case {
    const char* what;
    std::string save;
    bool loads;
  } cases[] = {{"a whole save", whole, true}, {"a save cut short", whole.substr(0, whole.size() / 2), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writewholefile((root / "saves" / "save.001").string(), c.save);
    test::fadedin();
    mv.pendingaction.clear();
    mv.pendingloadslot = 0;
    open();
    // A name with a line break cannot be written to the slot file, but load still goes ahead.
    mv.saveslotnames[4] = "two\r\nlines";
    choose("load");
    EXPECT_FALSE(mv.builtinmenu);
    // A whole save starts the fade-out, with pendingaction "\"loadgame\"" for slot 1; a cut save
    // leaves the fade at voll and sets nothing.
    EXPECT_EQ(mv.fadestate, c.loads ? FadeState::fadeout : FadeState::voll);
    EXPECT_EQ(mv.pendingaction, c.loads ? "\"loadgame\"" : "");
    EXPECT_EQ(mv.pendingloadslot, c.loads ? 1 : 0);
  }
  test::fadedin();
  open();
  commands.clear();
  // "new" asks first; 'y' then runs "restart", while the slot file keeps its old lines because
  // slot 4's name still holds a line break.
  choose("new");
  keypress('y');
  EXPECT_EQ(commands.empty() ? "" : commands.front(), "restart");
  EXPECT_EQ(ini(), lines(10));
}

TEST_F(Menu, LineBreakInASlotNameKeepsTheFileAndStopsTheAction) {
  open();
  choose("slot1");
  // The line break in slot 4's name stops the save to slot 1 as well: neither the slot file nor
  // save.001 is written.
  mv.saveslotnames[4] = "two\r\nlines";
  choose("save");
  EXPECT_EQ(ini(), lines(10));
  EXPECT_FALSE(fs::exists(root / "saves" / "save.001"));
}

// SAVE closes the menu only when the slot was written; otherwise the menu
// stays open saying so, until the next click.
TEST_F(Menu, AFailedSaveKeepsTheMenuOpenAndSaysSo) {
  // Either a name that cannot be stored or a folder named like the save file makes SAVE fail.
  struct Case {
    const char* why;
    std::function<void()> breakit;
  } cases[] = {
      {"a line break in a name", [] { mv.saveslotnames[4] = "two\r\nlines"; }},
      {"the slot's file name taken by a folder",
       [this] { fs::create_directories(root / "saves" / "save.002" / "inside"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    open();
    choose("slot2");
    c.breakit();
    choose("save");
    // The failed save keeps the menu open with the notice, and no regular save.002 appears; the
    // next click, here on slot 3, clears the notice.
    EXPECT_TRUE(mv.builtinmenu);
    EXPECT_EQ(menunotice(), "Could not save!");
    EXPECT_FALSE(fs::is_regular_file(root / "saves" / "save.002"));
    choose("slot3");
    EXPECT_EQ(menunotice(), "");
    // The breakage is undone so that the next case, and the final save to slot 3, start clean.
    mv.saveslotnames[4].clear();
    fs::remove_all(root / "saves" / "save.002");
  }
  choose("save");
  EXPECT_FALSE(mv.builtinmenu);
  EXPECT_EQ(menunotice(), "");
}

TEST_F(Menu, OutOfRangeSlotIsRefused) {
  open();
  // Slot 11 is past the ten slots: saving writes no save.011, and "slot0" is not taken as a choice
  // either, so menuslot stays 11.
  mv.menuslot = 11;
  type("abc");
  choose("save");
  EXPECT_FALSE(fs::exists(root / "saves" / "save.011"));
  choose("slot0");
  EXPECT_EQ(mv.menuslot, 11);
}

// For "quit", 'y', 'z' and a click on "yes" each set a close request and leave builtinmenu on. For
// "new", the same answers each run "restart" and close the menu. Every case writes the slot names,
// so "kept" comes first in the file.
TEST_F(Menu, ReallyBoxAnswers) {
  struct Case {
    const char* item;
    char key;  // 0: a click on "yes"
    bool closes, restarts;
  } cases[] = {
      {"quit", 'y', true, false}, {"quit", 'z', true, false}, {"quit", 0, true, false},
      {"new", 'y', false, true},  {"new", 'z', false, true},  {"new", 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " " + (c.key ? std::string(1, c.key) : "click"));
    open();
    commands.clear();
    choose(c.item);
    ASSERT_TRUE(mv.menuconfirm);
    mv.saveslotnames[1] = "kept";
    if (c.key) {
      keypress(static_cast<unsigned char>(c.key));
    } else {
      mv.menuanswer = "yes";
      menuclick();
    }
    EXPECT_FALSE(mv.menuconfirm);
    EXPECT_EQ(takecloserequest().has_value(), c.closes);
    EXPECT_EQ(mv.builtinmenu, !c.restarts);
    EXPECT_EQ(!commands.empty() && commands.front() == "restart", c.restarts);
    EXPECT_EQ(ini().substr(0, 6), "kept\r\n");
    // The slot file is reset for the next case.
    ini(lines(10));
  }
}

// 'n' or a click on "no" closes only the box and keeps the menu open.
TEST_F(Menu, ReallyBoxRefusals) {
  open();
  for (bool byclick : {false, true}) {
    choose("new");
    if (byclick) {
      mv.menuanswer = "no";
      menuclick();
    } else {
      keypress('n');
    }
    EXPECT_FALSE(mv.menuconfirm);
    EXPECT_TRUE(mv.builtinmenu);
  }
  choose("quit");
  // 'a' is no answer: the box stays up and the key goes to no slot name, so slot 1 keeps "slot 1",
  // nothing closes, no command runs and the file is unchanged.
  keypress('a');  // no answer: the box stays, the name is untouched
  EXPECT_TRUE(mv.menuconfirm);
  EXPECT_EQ(mv.saveslotnames[1], "slot 1");
  EXPECT_FALSE(closerequested());
  EXPECT_TRUE(commands.empty());
  EXPECT_EQ(ini(), lines(10));
}

}  // namespace
