// Passes the world pass calls that are built apart from it; each holds a
// stand-in until its routine fills it in.
#pragma once

#include <functional>

namespace qv {

struct RenderHooks {
  // The full-screen effects and widescreen bars drawn over the room, and the
  // room-transition patterns and cross-fade drawn in every state. Stand-ins:
  // nothing drawn.
  std::function<void()> fullscreeneffects = [] {};
  std::function<void()> transitions = [] {};
};

RenderHooks& renderhooks();

}  // namespace qv
