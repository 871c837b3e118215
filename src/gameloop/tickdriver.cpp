// The headless frame loop, in the order of the window's frame tick: the frame's
// state step where the world would be drawn, then the due logic ticks, then the
// flip of the render-target pairs.
#include "gameloop/tickdriver.h"

#include "gamedata/closerequest.h"
#include "gamedata/mainvars.h"
#include "gamedata/random.h"
#include "gameloop/processing.h"
#include "gameloop/startupstates.h"
#include "media/audiorate.h"

namespace qv {

TickDriver::TickDriver(unsigned seed, double startday)
    : startday_(startday),
      wall_(startday),
      timer_(clock_),
      host_(host(), timer_),
      outerhost_(installhost(&host_)) {
  seedrandom(seed);
  setgameclock(&wall_);
  timer_.onprocess = [this] { tick(); };
}

TickDriver::~TickDriver() {
  setgameclock(nullptr);
  installhost(outerhost_);
}

void TickDriver::tick() {
  if (closed_) return;
  ++ticks_;
  if (beforetick) beforetick(ticks_);
  processtick();
  if (const auto kind = takecloserequest(); kind && closehonoured(*kind)) {
    mv.gamestate = GameState::closing;
    mv.fadestate = FadeState::leer;
    closed_ = true;
  }
}

void TickDriver::frame() {
  ++frames_;
  clock_.set(static_cast<double>(frames_) * frameseconds);
  wall_.set(startday_ + clock_.seconds() / 86400.0);
  framestatestep();
  timer_.process();
  mv.frameparity ^= 1;
}

int TickDriver::runticks(int n) {
  const int start = ticks_;
  while (!closed_ && ticks_ - start < n) frame();
  return ticks_ - start;
}

bool TickDriver::rununtil(const std::function<bool()>& done, int maxticks) {
  const int start = ticks_;
  while (!done()) {
    if (closed_ || ticks_ - start >= maxticks) return false;
    frame();
  }
  return true;
}

}  // namespace qv
