// Statements that cost far more than the others: writing a save, loading one,
// restarting, showing a room at once, opening a sub room or a coin room. The
// commands note each; the schedule of the script sources counts each as many
// statements, so that a script that repeats them cannot hold a tick for long.
#pragma once

namespace qv {

// A costly statement counts as this many: a source runs at most ten of them
// in one tick, and past the tick's work a source stops after the first.
inline constexpr int costlyweight = 1000;

void notecostlystatement();
// The costly statements run since the last call.
int takecostlystatements();

}  // namespace qv
