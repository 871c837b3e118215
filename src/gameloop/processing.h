// One logic tick of the game (processgame) and the frame timer's per-tick
// handler that calls it.
#pragma once

namespace qv {

// One logic tick: the start-up states up to "ingame", then the step groups in
// their fixed order. Nothing in a tick waits; a close asked for during the
// tick stays pending for the host (takecloserequest).
void processgame();

// The frame timer's handler, once per logic tick: tickcount moves on (0..49)
// and processgame runs.
void processtick();

}  // namespace qv
