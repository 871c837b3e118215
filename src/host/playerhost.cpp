// The player's host services.
#include "host/playerhost.h"

#include "gamedata/codepage.h"
#include "gamedata/mainvars.h"
#include "gamedata/random.h"
#include "gameloop/keyboard.h"
#include "gameloop/pointer.h"
#include "host/frametick.h"
#include "platform/nullcanvas.h"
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
  // Before any pointer event: where the game's cursor starts.
  if (headless_) return pointer_ ? *pointer_ : lastpointerposition();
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
  // The scene shown may have gone straight to the window.
  keepshownframe(*win_.canvas);
  win_.canvas->begintarget(mv.fadetarget, 0, true);
  copyrenderblack(*win_.canvas);
}

// A sliding view draws over what the scene's target holds, which after
// frames drawn straight into the window is an old frame.
void PlayerHost::keepshownpicture() {
  if (win_.canvas) keepshownframe(*win_.canvas);
}

// The noise textures are drawn when a noise effect first shows them, which
// most games never do (the scan lines likewise). Each noise texture is drawn with the generator as it stood when the
// textures were asked for, and the generator moves on now as drawing them
// would have moved it, so the game's later random numbers stay the same.
void PlayerHost::drawnoisetextures() {
  if (!win_.canvas) return;
  Canvas& canvas = *win_.canvas;
  auto later = [&canvas](int target, void (*render)(Canvas&)) {
    const std::mt19937 from = gamerandom();
    NullCanvas nowhere;
    render(nowhere);
    canvas.fillwhenused(target, [from, render](Canvas& c) {
      const std::mt19937 now = gamerandom();
      gamerandom() = from;
      render(c);
      gamerandom() = now;
    });
  };
  for (int i = 0; i < 8; ++i) later(mv.noisetarget + i, noiserender);
  for (int i = 0; i < 8; ++i) later(mv.colornoisetarget + i, colornoiserender);
  canvas.fillwhenused(mv.scanlinetarget, scanlinerender);
}

void PlayerHost::loadingprogress(int) { TimerEvent(win_); }

void PlayerHost::errordialog(const std::string& text) {
  showmessage(MessageKind::error, "Error", toutf8(text));
  win_.exitcode = 1;
}

VideoStart PlayerHost::startvideo(const std::string& file) {
  if (!win_.video) win_.video = std::make_unique<VideoWindow>(win_.clock, headless_);
  return win_.video->start(file);
}

void PlayerHost::stopvideo() {
  if (win_.video) win_.video->stop();
}

}  // namespace qv
