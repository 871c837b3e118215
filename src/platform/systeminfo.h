// What the system says about itself: its version for the device-failure
// message, and its touch input.
#pragma once

#include <string>

namespace qv {

// The kernel's major and minor version, "6.1"; empty when unknown.
std::string osversion();

// The machine's touch input as the game's capability bits: 1 an integrated
// touch screen, 2 an external touch device (a touch pad that reports absolute
// or relative positions), 6 touch input ready. Pens are not reported. Needs
// SDL's video to be running; 0 before.
unsigned touchcapabilities();

}  // namespace qv
