// The player's host services.
#include "host/playerhost.h"

#include "gamedata/codepage.h"
#include "gamedata/mainvars.h"
#include "gameloop/keyboard.h"
#include "host/frametick.h"
#include "platform/os.h"
#include "platform/systeminfo.h"
#include "platform/windowevents.h"
#include "render/effectpasses.h"

namespace qv {

void PlayerHost::movepointer(bool horizontal, int clientpos) {
  if (win_.form) qv::movepointer(win_.form->sdlwindow(), horizontal, clientpos);
}

// A headless window has no desktop around it: its client area stands for the
// screen.
TPoint PlayerHost::cursorposition() {
  if (headless_) return pointer_;
  TPoint p;
  globalpointer(p.x, p.y);
  return p;
}

// Moving the pointer reaches the game as a pointer movement, headless too.
void PlayerHost::setcursorposition(TPoint p) {
  if (headless_) {
    pointer_ = p;
    if (win_.form) setwindowpointer(win_.form->sdlwindow(), p.x, p.y);
  } else {
    setglobalpointer(p.x, p.y);
  }
}

unsigned PlayerHost::touchcapabilities() { return qv::touchcapabilities(); }

int PlayerHost::framerate() { return win_.timer.framerate(); }

void PlayerHost::presskey(int virtualkey) { keydown(static_cast<std::uint16_t>(virtualkey), {}); }

double PlayerHost::timerspeed() { return win_.timer.speed(); }

void PlayerHost::settimerspeed(double ticks) { win_.timer.setspeed(static_cast<float>(ticks)); }

bool PlayerHost::antialias() { return win_.canvas ? win_.canvas->antialias() : antialias_; }

void PlayerHost::setantialias(bool on) {
  antialias_ = on;
  if (win_.canvas) win_.canvas->setantialias(on);
}

void PlayerHost::capturefadeframe() {
  if (!win_.canvas || mv.fadetarget < 0) return;
  win_.canvas->begintarget(mv.fadetarget, 0, true);
  copyrenderblack(*win_.canvas);
}

void PlayerHost::drawnoisetextures() {
  if (!win_.canvas) return;
  Canvas& canvas = *win_.canvas;
  for (int i = 0; i < 8; ++i) {
    canvas.begintarget(mv.noisetarget + i, 0, true);
    noiserender(canvas);
  }
  for (int i = 0; i < 8; ++i) {
    canvas.begintarget(mv.colornoisetarget + i, 0, true);
    colornoiserender(canvas);
  }
  canvas.begintarget(mv.scanlinetarget, 0, true);
  scanlinerender(canvas);
}

void PlayerHost::loadingprogress(int) { TimerEvent(win_); }

void PlayerHost::errordialog(const std::string& text) {
  showmessage(MessageKind::error, "Error", toutf8(text));
  win_.exitcode = 1;
}

}  // namespace qv
