// The state of the start-up and play state machine: prepreloading ->
// preloading -> loading -> isloading -> loadingdone -> ingame; closing ends
// all processing. There is no way back to an earlier state.
#pragma once

#include <cstdint>
#include <string_view>

namespace qv {

enum class GameState : std::uint8_t {
  prepreloading,  // waits for the loading image, then takes the instance lock
  preloading,     // the loading screen fades in
  loading,        // the next logic tick runs the game loader
  isloading,      // the loader runs (or failed and left the game here)
  loadingdone,    // the loading screen fades out
  ingame,         // the game runs
  closing,        // a close was honoured
};

// The state's name, as messages show it ("ingame").
std::string_view gamestatename(GameState state);

// The states in which the loading screen is drawn.
constexpr bool isloadingstate(GameState state) {
  return state != GameState::ingame && state != GameState::closing;
}

}  // namespace qv
