// Services of the window and the machine that a few statements use. The host
// fills them in; left empty (tests, tools) the statements that use them find
// no pointer to move, no touch input, no frame to keep and no key handler.
#pragma once

#include <functional>

namespace qv {

struct ScriptHooks {
  // Moves the system pointer to a position in the window's client area on one
  // axis (horizontal: x, else y); the other axis stays where it is.
  std::function<void(bool horizontal, int clientpos)> movepointer;
  // Touch and pen capabilities of the machine as 7 bits: 0 tablet, 1 integrated
  // touch, 2 external touch, 3 integrated pen, 4 external pen, 5 multi-input, 6 ready.
  std::function<unsigned()> touchcapabilities;

  // The key handler for a key press with no shift keys ("popupmenu" presses Esc).
  std::function<void(int virtualkey)> keydown;
  // Sets the logic timer's speed back after a skipped cutscene (the speed rule
  // of slow motion and game speed).
  std::function<void()> restoretimerspeed;
  // Renders the frame now shown into the fade target, for the cross-fading
  // transition styles.
  std::function<void()> capturefadeframe;
};

ScriptHooks& scripthooks();

}  // namespace qv
