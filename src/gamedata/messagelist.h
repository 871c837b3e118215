// The message list of the developer console: at most 100 lines, oldest dropped.
// Lines of the program begin with "¦" (byte 0xA6 in the game's code page).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qv {

inline constexpr char enginemark = '\xA6';  // "¦"

void logline(std::string_view text);
// "¦" + text: the form of every message the engine itself adds. A message that
// comes again within repeatticks ticks of its last coming is not logged again;
// its repeats are reported as "text (repeated N times)" when they reach 10,
// 100, 1000, ... and when it comes again after a pause.
void logengine(std::string_view text);
inline constexpr long long repeatticks = 100;

// A program message the player should see outside the console too: logged as
// logengine logs it and written to standard error as "player: warning: text".
void logwarning(std::string_view text);
// Only the standard error's line of logwarning, for what the list has in detail.
void warnonstderr(std::string_view text);

// One logic tick has passed (the repeat window counts these).
void logtickpassed();

// Called with every line added, for the headless --log option (may be empty).
void setlogsink(std::function<void(const std::string&)> sink);

}  // namespace qv
