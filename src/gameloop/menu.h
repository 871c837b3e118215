// The player's built-in menu: its hover regions, clicks, typing and the Esc
// that opens and closes it, and the slot-name file "saves.ini".
#pragma once

#include <cstdint>
#include <string>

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

// What the menu shows in place of its text-speed item: why the last SAVE wrote
// nothing, until the next click, key or Esc; empty otherwise.
const std::string& menunotice();

// Reads the ten slot names from "saves.ini" in the saves folder (missing lines
// read as empty; no file: all empty). Logs and returns false when the file is
// there but cannot be read.
bool readslotnames();
// Replaces "saves.ini" whole with the ten slot names. A name holding a line
// break would shift every later slot, so such a set is refused and the file
// kept. Logs and returns false on any failure.
bool writeslotnames();

}  // namespace qv
