// The single-instance lock of the running game. The host's start-up takes it
// through openworkfolder before the work folder is touched; the first logic
// tick takes it when the start-up did not.
#pragma once

#include "platform/os.h"

namespace qv {

InstanceLock& gameinstancelock();

// Takes the lock for gametitle unless it is held already. When another copy of
// the game holds it, this copy asks for a forced close.
void checksingleinstance();

}  // namespace qv
