// The pending close request.
#include "gamedata/closerequest.h"

#include "gamedata/mainvars.h"

namespace qv {

namespace {

std::optional<CloseKind> pending;

}  // namespace

// A normal request never replaces one already pending; a forced one always does. A forced request
// therefore survives a later normal request in the same tick.
void requestclose(CloseKind kind) {
  if (!pending || kind == CloseKind::forced) pending = kind;
}

bool closerequested() { return pending.has_value(); }

// Reading and clearing together means each request is carried out at most once.
std::optional<CloseKind> takecloserequest() {
  std::optional<CloseKind> r = pending;
  pending.reset();
  return r;
}

bool closehonoured(CloseKind kind) {
  return kind == CloseKind::forced || mv.gamestate == GameState::ingame || mv.gamerefused;
}

}  // namespace qv
