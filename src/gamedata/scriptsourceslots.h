// The script sources the statement fetcher reads, by the names the schedule and
// the commands call them, and the slot of mv.cursorlines / mv.cursorcols that
// each queue, loop and function source keeps its cursor in. The running
// cutscene and the main script keep theirs in cutmode.position and maincursor.
#pragma once

#include <string>
#include <string_view>

namespace qv {

struct SlotSource {
  std::string_view name;
  int cursor;  // slot in the cursor tables
};

inline constexpr SlotSource eventqueuesource{"obj", 1};
inline constexpr SlotSource loop1source{"ob2", 2};
inline constexpr SlotSource loop2source{"ob3", 3};
inline constexpr SlotSource enterexitsource{"obo", 5};
inline constexpr std::string_view cutscenesource = "cut";
inline constexpr std::string_view mainsource = "mai";

// Function slot n is the source "obf" + n, with cursor slot 5 + n.
inline constexpr std::string_view functionsourceprefix = "obf";
constexpr int functioncursor(int slot) { return enterexitsource.cursor + slot; }
std::string functionsource(int slot);

// The cursor tables' size for function slots 1..functions (one spare slot at the end).
constexpr int cursorslots(int functions) { return functioncursor(functions) + 1; }

// The source's cursor back at the start of its list (line 0, column 1).
void rewindcursor(int cursor);

}  // namespace qv
