// The styles of the room transition, described once: how each fades the old room
// out and the new one in, what it draws meanwhile, and the name scripts give it.
// The room commands start a transition from this table, the per-tick room view
// steps it, and the renderer draws it. The game state keeps the style as a
// number (settings and saves store it so); any number has a description.
#pragma once

#include <optional>
#include <string_view>

namespace qv {

// What a style draws over the room while it fades.
enum class TransitionPattern { none, fadeblack, rectangle, circle, shutters, clock };

struct TransitionStyle {
  std::string_view name;
  TransitionPattern pattern;
  // Added to fadevalue each fade-in tick, up to 255; 0 shows the room at once.
  int fadeinstep;
  // Taken from fadevalue each fade-out tick (never below 0) until it is at or
  // below fadeoutend; 0 empties the screen at once.
  int fadeoutstep;
  // The fade-out step while the pending action is a room load.
  int roomloadstep;
  int fadeoutend;
  // The fadevalue the room loader sets; the fade-in tick that still has it
  // enters the room.
  int startvalue;
  // The frozen last frame of the old room covers the empty screen and
  // dissolves into the new room.
  bool crossfades;
};

// The style numbers the engine itself picks.
inline constexpr int directstyle = 0;
inline constexpr int fadeblackstyle = 1;

// Any style number: 0..7 are the named styles; a number below 0 behaves as
// direct, one above 7 cross-fades without any steps.
const TransitionStyle& transitionstyle(int style);

// The style of a name ("direct" .. "blendslow") or a single digit 0..7.
std::optional<int> transitionstylenamed(std::string_view text);

// True for the first fade-in tick: fadevalue is still the style's start value,
// or the start value of the plain styles, which counts under any style.
bool firstfadeintick(int style, int fadevalue);

}  // namespace qv
