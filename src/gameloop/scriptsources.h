// The script sources of one logic tick, in their fixed order: text-scene rows,
// timers, video end, main script, cutscene, enter/exit queue, functions 1..100,
// event queue, loop1, loop2. Each source runs until it ends, waits or is held
// back, and the wait counters count down between the sources.
#pragma once

#include "script/tickwork.h"

namespace qv {

// Once the statements of a tick have done the tick's script work (limits.cfg,
// counted in statements), the source running stops for the tick and each
// later one runs at most statementsaftertime statements. Work is counted, not
// timed, so that runs repeat whatever the machine does besides.
inline constexpr int statementsaftertime = 100;

// Script work that grows with the length of texts, and failed statements,
// count as the statements they are worth (gamedata/scriptwork.h).

// Step group 16 of processgame.
void runscriptsources();

// The loop wait counters count down; processgame runs this between the verb
// slot reset and the rest of the verb bookkeeping.
void lowerloopwaits();

}  // namespace qv
