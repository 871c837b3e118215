// Running the script of a function slot: the immediate run of "function" and
// the per-tick run share it, so that both end a run alike.
#pragma once

#include <functional>
#include <string>

namespace qv {

// Notes that slot now holds the script of the function name, or (stop) none.
// A run compares the slot's owner after every statement: when a statement
// handed the slot to another function (or freed it for a script that no
// longer exists), the run leaves it; a stopfunction empties the slot's
// script, so the runs end at their next fetch unless the function is started
// again first. A
// function that starts itself again (or is started again by a function it
// started) keeps its slot: the inner run goes through the script from its top,
// and the outer runs then go on from wherever the inner one left the slot's
// one cursor.
void notefunctionstart(int slot, const std::string& name);
void notefunctionstop(int slot);

// Runs function slot k from its cursor while its script gives statements, it
// does not wait, no statement ended the run (break sets currentstatement to
// "\"end\"") and `stop`, when given, stays false after a statement. A run that
// ends at the script's end or by break uses up one run of the slot: a loopcount
// above 0 falls by 1 and at 0 the slot is freed. Runs nest at most
// maxfunctionnesting deep; a deeper one is refused with a message, and every
// run of the nest then stops where it is, as at a wait of zero, so that
// functions that start themselves without end go on in the following ticks
// rather than filling this one. currentstatement, currentfunction and
// infunction are kept for the caller.
void runfunction(int k, const std::function<bool()>& stop = {});

inline constexpr int maxfunctionnesting = 16;

// The run of a function that "function" has just started. Its statements
// spend the tick's work (script/tickwork.h) like those of any source; once
// the work is done the run stops where it is, as at a wait of zero: the slot
// keeps its cursor, the function step goes on with it in the following ticks,
// and the statement that started it goes on.
void runstartedfunction(int k);

// True the first time a function name is reported as having no script, so
// that a loop naming it logs it once and not on every tick.
bool firstreportofmissing(const std::string& name);

}  // namespace qv
