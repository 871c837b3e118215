// The developer console: opening and closing, its keys and its input line,
// and the words that print reports instead of running a statement.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// The console key in developer mode: opens or closes the console.
void toggleconsole();
// Esc: closes the console, keeping its history position and scroll.
void closeconsole();
// A key pressed while the console is open (scrolling, history, Return).
void consolekey(std::uint16_t key);
// A character typed while the console is open, for its input line.
void consoletyped(std::uint16_t ch);

// text without leading and trailing blanks (character 32 only), at most 9999
// characters from the first non-blank on.
std::string trimspaces(std::string_view text);

}  // namespace qv
