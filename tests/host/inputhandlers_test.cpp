// The window's input handlers: the console key's own character, which the
// system sends right after the key, is not typed into the console it opens.
#include "host/inputhandlers.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace qv
