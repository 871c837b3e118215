// What the per-tick processing needs from the host: the game loader and the
// setter of the frame timer's speed. The host fills them in; tests and headless runs set what
// they use.
#pragma once

#include <functional>

namespace qv {

struct LoopHooks {
  // The game loader, run to completion inside the tick that finds "loading";
  // it ends in "loadingdone" or asks for the window to close.
  std::function<void()> readgamedat;
  // Sets the frame timer's speed in logic ticks per second; the host hands
  // the speed itself to settimerspeedsource (media/audiorate.h). Left empty,
  // settimerspeed keeps the speed and makes it the source.
  std::function<void(double)> settimerspeed;
};

LoopHooks& loophooks();

}  // namespace qv
