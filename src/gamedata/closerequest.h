// Requests to close the main window. Code running inside a logic tick (the
// editor link, the second-copy check, scripts, the loader) only asks; the host
// carries the request out after the tick, so no tick is cut off half way.
#pragma once

#include <optional>

namespace qv {

enum class CloseKind {
  normal,  // honoured only in game (or after a refused game)
  forced,  // honoured in any state: a second copy of the game, a failed device
};

// A forced request outweighs a normal one made in the same tick.
void requestclose(CloseKind kind = CloseKind::normal);
bool closerequested();
// The pending request, which is cleared.
std::optional<CloseKind> takecloserequest();

// Whether the close handler honours a request of this kind now: in game, after
// a refused game, or when forced. A refused request is simply dropped.
bool closehonoured(CloseKind kind);

}  // namespace qv
