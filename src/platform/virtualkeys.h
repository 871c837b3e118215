// SDL keys as the virtual-key codes of the game's key handling (the codes of the
// Windows keyboard layouts: letters 65..90, digits 48..57, F1 112, Esc 27, ...).
#pragma once

namespace qv {

// The virtual-key code of an SDL key (its keycode, which follows the keyboard
// layout, and its scancode, the physical key); 0 for a key that has none.
int virtualkeycode(int sdlkeycode, int sdlscancode);

}  // namespace qv
