// Input handlers.
#include "host/inputhandlers.h"

#include <string>
#include <string_view>

#include "gamedata/codepage.h"
#include "gamedata/mainvars.h"
#include "gameloop/keyboard.h"
#include "gameloop/mousebuttons.h"
#include "gameloop/pointer.h"
#include "host/shutdown.h"
#include "host/windowresize.h"

namespace qv {

namespace {

// Keys whose press also types a control character.
int typedcontrol(int key) {
  switch (key) {
    case 8:
    case 9:
    case 13:
    case 27: return key;
    default: return 0;
  }
}

// Typed text in the game's code page, without the pilcrow sign, which is never
// typed (in 932 it is two bytes, which the entry would take one by one).
std::string typedbytes(std::string_view utf8) {
  std::string text(utf8);
  for (std::size_t at; (at = text.find("\u00B6")) != std::string::npos;) text.erase(at, 2);
  return fromutf8(text, gamecodepage(), "");
}

}  // namespace

void handlewindowevent(MainWindow& win, const WindowEvent& e) {
  // The system sends the console key's own character right after the key; it
  // would be typed into the console line the key has just opened, or into the
  // game behind the one it has just closed. Any other press of the key (a text
  // entry's, or one without developer mode) types it as any key does.
  const bool afterconsoletoggle = win.consolekeytext;
  win.consolekeytext = false;
  if (afterconsoletoggle && e.kind == WindowEvent::typed) return;
  switch (e.kind) {
    case WindowEvent::close: formclose(win, CloseOrigin::user); break;
    case WindowEvent::keydown: {
      const bool consoleopen = mv.konsole.active;
      keydown(static_cast<std::uint16_t>(e.key), e.shift);
      win.consolekeytext = e.key == consolekeycode && mv.konsole.active != consoleopen;
      if (const int c = typedcontrol(e.key)) keypress(static_cast<std::uint16_t>(c));
      break;
    }
    case WindowEvent::keyup: keyup(static_cast<std::uint16_t>(e.key)); break;
    case WindowEvent::typed:
      for (char c : typedbytes(e.text)) keypress(static_cast<unsigned char>(c));
      break;
    case WindowEvent::mousedown: mousedown(e.button, e.shift, e.x, e.y); break;
    case WindowEvent::mouseup: mouserelease(e.button, e.shift, e.x, e.y); break;
    case WindowEvent::mousemove: mousemove(e.shift, e.x, e.y); break;
    case WindowEvent::wheelup: wheelup(); break;
    case WindowEvent::wheeldown: wheeldown(); break;
    case WindowEvent::exposed:
      if (win.framehold) win.framehold->redraw();
      break;
    case WindowEvent::resized:
      // The drawing area's own size: on a high-density screen it differs from
      // the client size the event tells.
      if (win.form) windowresized(win, win.form->drawablewidth(), win.form->drawableheight());
      if (win.framehold) win.framehold->redraw();
      break;
    case WindowEvent::none:
    case WindowEvent::wake: break;
  }
  honourcloserequest(win);
}

}  // namespace qv
