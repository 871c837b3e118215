// The window's input handlers: the console key's own character, which the
// system sends right after the key, is not typed into the console it opens.
#include "host/inputhandlers.h"

#include <gtest/gtest.h>

#include "gamedata/codepage.h"
#include "gamedata/mainvars.h"
#include "gameloop/keyboard.h"
#include "host/hostfixture.h"

namespace qv {
namespace {

class InputHandlersTest : public test::HostTest {
 protected:
  void send(WindowEvent::Kind kind, int key = 0, const char* text = "") {
    WindowEvent e;
    e.kind = kind;
    e.key = key;
    e.text = text;
    handlewindowevent(win, e);
  }
  ManualClock clock;
  MainWindow win{clock};
};

TEST_F(InputHandlersTest, ConsoleKeyTypesNothingIntoTheConsole) {
  mv.gamestate = GameState::ingame;
  mv.developermode = true;
  send(WindowEvent::keydown, consolekeycode);
  ASSERT_TRUE(mv.konsole.active);
  send(WindowEvent::typed, 0, "\\");  // the key's character on a US keyboard
  send(WindowEvent::keyup, consolekeycode);
  send(WindowEvent::typed, 0, "a");
  send(WindowEvent::typed, 0, "\\");  // typed on its own, it counts
  EXPECT_EQ(mv.konsole.zeile, "a\\");
}

// Typed text arrives as UTF-8 and is typed as its bytes in the game's code
// page; the pilcrow sign is refused as a character, whatever its byte.
TEST_F(InputHandlersTest, TypedTextBecomesTheGameCodePageBytes) {
  struct Case {
    int codepage;
    const char* typed;
    const char* line;
  } cases[] = {
      {1251, "Жя¶Ё", "\xC6\xFF\xA8"},
      {1250, "łŚž¶", "\xB3\x8C\x9E"},
      {1252, "Жé¶", "\xE9"},          // a letter the code page lacks is left out
      {932, "ｶｦ¶漢", "\xB6\xA6\x8A\xBF"},  // 0xB6 is a katakana here; the pilcrow is two bytes
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(setgamecodepage(c.codepage));
    mv.gamestate = GameState::ingame;
    mv.developermode = true;
    mv.konsole.active = true;
    mv.konsole.zeile.clear();
    send(WindowEvent::typed, 0, c.typed);
    EXPECT_EQ(mv.konsole.zeile, c.line) << c.codepage;
  }
  setgamecodepage(defaultcodepage);
}

}  // namespace
}  // namespace qv
