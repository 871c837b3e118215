// The playback rate of every channel follows the frame timer's speed (logic
// ticks per second), limited to 125, so sounds slow down and speed up with
// the game.
#pragma once

namespace qv {

// The frame timer's speed, from the host (50 on the null host).
double timerspeed();

// Round(freq / 50 x min(speed, 125)): the rate a channel of its own rate freq
// plays at.
int scaledrate(float freq, double speed);
inline int scaledrate(float freq) { return scaledrate(freq, timerspeed()); }

}  // namespace qv
