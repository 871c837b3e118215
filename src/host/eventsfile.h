// The events file of scripted runs: input delivered after given logic ticks,
// one a line, "TICK kind arguments".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/windowevents.h"

namespace qv {

struct ScriptedInput {
  enum Kind { mousemove, mousedown, mouseup, keydown, keyup, keypress, wheelup, wheeldown };
  long long tick = 0;
  Kind kind = mousemove;
  MouseButton button = MouseButton::other;  // mousedown, mouseup: written mbleft, mbright, mbmiddle
  int x = 0, y = 0;    // mouse: window client pixels
  int code = 0;        // keydown, keyup: virtual-key code 1..255; keypress: 0..65535
};

// The lines in tick order (lines of one tick keep their order). Blank lines and
// lines starting with "#" are skipped. A line that is none of the forms throws
// std::runtime_error naming the line number and what is wrong.
std::vector<ScriptedInput> parseevents(std::string_view text);

// Delivers one input to the game loop's input routines.
void deliver(const ScriptedInput& input);

}  // namespace qv
