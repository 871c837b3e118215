// The window's input and close requests as plain events (keys already as
// virtual-key codes), the monitor size and the system pointer.
#pragma once

#include <cstdint>
#include <string>

#include "platform/points.h"

struct SDL_Window;

namespace qv {

// Modifier keys and mouse buttons held, as bits.
enum ShiftFlag : unsigned {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
};

enum class MouseButton { other, left, right, middle };

struct WindowEvent {
  enum Kind {
    none,
    close,
    keydown,
    keyup,
    typed,
    mousedown,
    mouseup,
    mousemove,
    wheelup,
    wheeldown,
    wake,
    exposed,  // what the window showed is lost (uncovered, restored): it is drawn again
    resized
  };
  Kind kind = none;
  int key = 0;          // keydown, keyup: the virtual-key code
  bool repeat = false;  // keydown: sent again while the key is held
  unsigned shift = 0;   // ShiftFlag bits
  MouseButton button = MouseButton::other;
  int x = 0, y = 0;  // mouse events: window client pixels; resized: the new client size
  std::string text;  // typed: what was typed, UTF-8
};

// Waits at most timeout seconds (0: not at all) for the next event of the
// window system. False when none came.
bool nextwindowevent(WindowEvent& event, double timeout);

// Makes a waiting nextwindowevent return a `wake` event. Safe from any thread.
void wakewindowevents();
// The SDL event type of that wake, for event loops of their own (a box that
// waits must end when a termination signal wakes the program).
std::uint32_t wakeeventkind();

// Typed text arrives as `typed` events from now on.
void starttextinput();

// The system pointer over our windows.
void showsystemcursor(bool on);
// The pointer's position on the desktop in screen pixels, and moving it there.
void globalpointer(int& x, int& y);
void setglobalpointer(int x, int y);
// Moves the pointer to a client position of the window on one axis.
void movepointer(SDL_Window* window, bool horizontal, int clientpos);
// Moves the pointer to a client position of window (a window with no
// desktop, as in headless runs, has only this).
void setwindowpointer(SDL_Window* window, int x, int y);
// Where the pointer stands in the window's client area now, also when the
// window changed its size or place under a still pointer (which sends no
// pointer event). False while the pointer is not over the window.
bool pointeroverwindow(SDL_Window* window, int& x, int& y);

// The size in pixels of the first monitor; (0, 0) when there is none. usable
// is the part of the desktop windows are meant for (without panels and task
// bars), in desktop pixels; the whole monitor when the system tells none.
struct MonitorSize {
  int width = 0;
  int height = 0;
  TRect usable;
};
MonitorSize firstmonitorsize();

// True when a window can be seen: SDL's video starts on a driver other than the
// invisible offscreen and dummy ones. Otherwise why says what is missing.
bool visibledisplay(std::string& why);

// Keeps SDL from turning SIGINT and SIGTERM into close events: the program
// handles them itself. Call before SDL is initialised.
void leavesignalstoprogram();

}  // namespace qv
