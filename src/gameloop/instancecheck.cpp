// The single-instance check of the start-up state "prepreloading".
#include "gameloop/instancecheck.h"

#include <string>

#include "gamedata/closerequest.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/messagetext.h"

namespace qv {

InstanceLock& gameinstancelock() {
  static InstanceLock lock;
  return lock;
}

void checksingleinstance() {
  InstanceLock& lock = gameinstancelock();
  // A game without a title never gets this far in a real start-up.
  if (lock.held() || mv.gametitle.empty()) return;
  std::string error;
  switch (lock.acquire(mv.gametitle, error, mv.userpath)) {
    case InstanceLock::Result::taken:
      break;
    case InstanceLock::Result::heldelsewhere:
      logengine("Another copy of " + mv.gametitle + " is running; this one closes.");
      requestclose(CloseKind::forced);
      break;
    case InstanceLock::Result::failed:
      // As when the system could not make the lock: this copy goes on unguarded.
      logengine("The single-instance lock could not be taken: " + fromdisk(error));
      break;
  }
}

}  // namespace qv
