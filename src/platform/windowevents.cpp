// SDL events as window events.
#include "platform/windowevents.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/virtualkeys.h"
#include "platform/x11pointer.h"

namespace qv {

namespace {

Uint32 wakeeventtype() {
  static const Uint32 type = SDL_RegisterEvents(1);
  return type;
}

unsigned modifierbits(Uint16 mod) {
  unsigned s = 0;
  if (mod & KMOD_SHIFT) s |= ssShift;
  if (mod & KMOD_ALT) s |= ssAlt;
  if (mod & KMOD_CTRL) s |= ssCtrl;
  return s;
}

unsigned buttonbits(Uint32 buttons) {
  unsigned s = 0;
  if (buttons & SDL_BUTTON_LMASK) s |= ssLeft;
  if (buttons & SDL_BUTTON_RMASK) s |= ssRight;
  if (buttons & SDL_BUTTON_MMASK) s |= ssMiddle;
  return s;
}

MouseButton button(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return MouseButton::left;
    case SDL_BUTTON_RIGHT: return MouseButton::right;
    case SDL_BUTTON_MIDDLE: return MouseButton::middle;
    default: return MouseButton::other;
  }
}

// One SDL event as ours; false for the ones we have no use for.
bool translate(const SDL_Event& e, WindowEvent& out) {
  out = WindowEvent{};
  switch (e.type) {
    case SDL_QUIT: out.kind = WindowEvent::close; return true;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
        out.kind = WindowEvent::exposed;
        return true;
      }
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        out.kind = WindowEvent::resized;
        out.x = e.window.data1;
        out.y = e.window.data2;
        return true;
      }
      if (e.window.event != SDL_WINDOWEVENT_CLOSE) return false;
      out.kind = WindowEvent::close;
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out.kind = e.type == SDL_KEYDOWN ? WindowEvent::keydown : WindowEvent::keyup;
      out.key = virtualkeycode(e.key.keysym.sym, e.key.keysym.scancode);
      out.repeat = e.key.repeat != 0;
      out.shift = modifierbits(e.key.keysym.mod) | buttonbits(SDL_GetMouseState(nullptr, nullptr));
      return out.key != 0;
    case SDL_TEXTINPUT:
      out.kind = WindowEvent::typed;
      out.text = e.text.text;
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      out.kind = e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::mousedown : WindowEvent::mouseup;
      out.button = button(e.button.button);
      out.x = e.button.x;
      out.y = e.button.y;
      out.shift = modifierbits(SDL_GetModState()) | buttonbits(SDL_GetMouseState(nullptr, nullptr));
      return true;
    case SDL_MOUSEMOTION:
      out.kind = WindowEvent::mousemove;
      out.x = e.motion.x;
      out.y = e.motion.y;
      out.shift = modifierbits(SDL_GetModState()) | buttonbits(e.motion.state);
      return true;
    case SDL_MOUSEWHEEL: {
      int dy = e.wheel.y;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
      if (dy == 0) return false;
      out.kind = dy > 0 ? WindowEvent::wheelup : WindowEvent::wheeldown;
      out.shift = modifierbits(SDL_GetModState());
      return true;
    }
    default:
      if (e.type == wakeeventtype()) {
        out.kind = WindowEvent::wake;
        return true;
      }
      return false;
  }
}

// Where X11 does not start, SDL tries Wayland next, and libwayland writes
// "error: XDG_RUNTIME_DIR is invalid or not set in the environment." to
// standard error when it has no socket to look for. Where it cannot connect
// anyway (no inherited socket, no absolute WAYLAND_DISPLAY, no absolute runtime
// folder), SDL is told to try every driver but that one.
void leaveoutunreachablewayland() {
  if (SDL_getenv("SDL_VIDEODRIVER") || SDL_getenv("WAYLAND_SOCKET")) return;
  const auto absolute = [](const char* name) {
    const char* v = SDL_getenv(name);
    return v && v[0] == '/';
  };
  if (absolute("WAYLAND_DISPLAY") || absolute("XDG_RUNTIME_DIR")) return;
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* name = SDL_GetVideoDriver(i);
    if (SDL_strcasecmp(name, "wayland") == 0) continue;
    if (!drivers.empty()) drivers += ',';
    drivers += name;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

}  // namespace

bool nextwindowevent(WindowEvent& event, double timeout) {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return false;
  wakeeventtype();
  SDL_Event e;
  const Uint32 start = SDL_GetTicks();
  const Uint32 limit = static_cast<Uint32>(std::max(0.0, std::ceil(timeout * 1000.0)));
  for (;;) {
    const Uint32 passed = SDL_GetTicks() - start;
    const int wait = passed >= limit ? 0 : static_cast<int>(limit - passed);
    const int got = wait > 0 ? SDL_WaitEventTimeout(&e, wait) : SDL_PollEvent(&e);
    if (!got) return false;
    if (translate(e, event)) return true;
  }
}

std::uint32_t wakeeventkind() { return wakeeventtype(); }

void wakewindowevents() {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  SDL_Event e{};
  e.type = wakeeventtype();
  SDL_PushEvent(&e);
}

void starttextinput() { SDL_StartTextInput(); }

void showsystemcursor(bool on) { SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE); }

void movepointer(SDL_Window* window, bool horizontal, int clientpos) {
  if (!window) return;
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  if (horizontal)
    x = clientpos;
  else
    y = clientpos;
  SDL_WarpMouseInWindow(window, x, y);
}

MonitorSize firstmonitorsize() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return {};
  MonitorSize m;
  SDL_Rect r;
  if (SDL_GetDisplayBounds(0, &r) == 0) {
    m = {r.w, r.h, {r.x, r.y, r.x + r.w, r.y + r.h}};
    if (SDL_GetDisplayUsableBounds(0, &r) == 0 && r.w > 0 && r.h > 0)
      m.usable = {r.x, r.y, r.x + r.w, r.y + r.h};
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return m;
}

bool visibledisplay(std::string& why) {
  const auto invisible = [](const char* driver) {
    return driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
  };
  const auto nodisplay = [](const std::string& detail) {
    const char* display = SDL_getenv("DISPLAY");
    return std::string("no display to open the window on (DISPLAY ") +
           (display && *display ? std::string("is \"") + display + "\"" : std::string("is not set")) +
           "; " + detail + "); --headless runs without one";
  };
  if (const char* forced = SDL_getenv("SDL_VIDEODRIVER"); invisible(forced)) {
    why = std::string("SDL_VIDEODRIVER is \"") + forced + "\", which shows no window; --headless runs without one";
    return false;
  }
  leaveoutunreachablewayland();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = nodisplay(SDL_GetError());
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool ok = !invisible(driver);
  if (!ok) why = nodisplay(std::string("only SDL's invisible ") + driver + " driver started");
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return ok;
}

void leavesignalstoprogram() { SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); }

void globalpointer(int& x, int& y) { SDL_GetGlobalMouseState(&x, &y); }

void setglobalpointer(int x, int y) { SDL_WarpMouseGlobal(x, y); }

void setwindowpointer(SDL_Window* window, int x, int y) {
  if (window) SDL_WarpMouseInWindow(window, x, y);
}

// SDL keeps the last position a pointer event told; on X11 its desktop
// position is asked for again only once it saw the pointer move (a program's
// move of it may not show) and its window position can miss the window's
// first move, so the X server is asked where the pointer is in the window
// now. Elsewhere SDL's last position is all there is.
bool pointeroverwindow(SDL_Window* window, int& x, int& y) {
  if (!window || SDL_GetMouseFocus() != window) return false;
  if (!x11pointerinwindow(window, x, y)) SDL_GetMouseState(&x, &y);
  return true;
}

}  // namespace qv
