// The developer console: opening and closing, its keys and its input line.
// Not built yet: each routine below is still empty and does nothing.
#pragma once

#include <cstdint>

namespace qv {

// The console key in developer mode: opens or closes the console.
void toggleconsole();
// Esc: closes the console, keeping its history position and scroll.
void closeconsole();
// A key pressed while the console is open (scrolling, history, Return).
void consolekey(std::uint16_t key);
// A character typed while the console is open, for its input line.
void consoletyped(std::uint16_t ch);

}  // namespace qv
