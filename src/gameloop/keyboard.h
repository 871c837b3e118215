// Keys, typed characters and the mouse wheel: text entry, Esc, developer keys,
// the console, the built-in menu and the key-state table.
#pragma once

#include <cstdint>

#include "gameloop/shiftstate.h"

namespace qv {

// The key that opens the developer console (and, held, turns developer mode on).
inline constexpr int consolekeycode = 220;

// key: a virtual-key code; shift is not read.
void keydown(std::uint16_t key, TShiftState shift);
// ch: the typed character as a byte of the game's code page (8 Backspace,
// 13 Return, 27 Esc included).
void keypress(std::uint16_t ch);
void keyup(std::uint16_t key);
void wheeldown();
void wheelup();

}  // namespace qv
