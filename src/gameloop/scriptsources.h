// The script sources of one logic tick, in their fixed order: text-scene rows,
// timers, video end, main script, cutscene, enter/exit queue, functions 1..100,
// event queue, loop1, loop2. Each source runs until it ends, waits or is held
// back, and the wait counters count down between the sources.
#pragma once

namespace qv {

// A source that runs this many statements in one tick without ending or
// waiting (a loop that never waits, a block that queues itself again) stops
// for this tick with a message and goes on in the next.
inline constexpr int maxstatementspertick = 10000;

// Once the statements of a tick have done the tick's script work (limits.cfg,
// counted in statements), the source running stops for the tick and each
// later one runs at most statementsaftertime statements. Work is counted, not
// timed, so that runs repeat whatever the machine does besides.
inline constexpr int statementsaftertime = 100;

// Script work that grows with the length of texts, and failed statements,
// count as the statements they are worth (gamedata/scriptwork.h).

// A costly statement (a save written or loaded, a restart, a room shown at
// once, a sub room or coin room opened) counts as this many: a source runs at
// most ten of them in one tick, and past the tick's work a source stops after
// the first.
inline constexpr int costlyweight = 1000;

// Step group 16 of processgame.
void runscriptsources();

// The loop wait counters count down; processgame runs this between the verb
// slot reset and the rest of the verb bookkeeping.
void lowerloopwaits();

}  // namespace qv
