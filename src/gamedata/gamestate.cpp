// Names of the game states.
#include "gamedata/gamestate.h"

#include <array>

namespace qv {

// A value cast from outside the seven enumerators, such as 9, falls past the table and reads
// "unknown".
std::string_view gamestatename(GameState state) {
  static constexpr std::array<std::string_view, 7> names = {
      "prepreloading", "preloading", "loading", "isloading", "loadingdone", "ingame", "closing"};
  const auto k = static_cast<std::size_t>(state);
  return k < names.size() ? names[k] : "unknown";
}

}  // namespace qv
