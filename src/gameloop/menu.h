// The player's built-in menu: its hover regions, clicks, typing and the Esc
// that opens and closes it.
// Not built yet: each routine below is still empty and does nothing.
#pragma once

#include <cstdint>

namespace qv {

// Pointer at (x, y) in game-screen coordinates while the menu shows: the item
// or the "Really?" answer under it.
void menuhover(int x, int y);
// A click while the menu shows, on the item or answer under the pointer.
void menuclick();
// Esc for the menu: opens it, or starts closing it while no "Really?" box shows.
void togglebuiltinmenu();
// A typed character: slot-name editing and the answer to the "Really?" box.
void menutyped(std::uint16_t ch);

}  // namespace qv
