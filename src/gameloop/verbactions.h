// Verb actions: the current verb run on the thing under the pointer after a
// right click, and the per-tick hand-over of a clicked target's handler to the
// event queue once the controlled character has walked there.
#pragma once

namespace qv {

// Looks up the current verb's "on" block on the hover target into
// pendinghandler; without one, the controlled character's "cant" + verb block,
// else its "cantall" block.
void clickcommand();

// Verb bookkeeping, first step: a requested reset of the verb slot.
void resetverbslot();
// The rest of the verb bookkeeping: the right-click verb run, then the pending
// handler: handed over at once without a controlled character, on arrival
// with one, dropped when the character was sent elsewhere meanwhile.
void verbactions();

}  // namespace qv
