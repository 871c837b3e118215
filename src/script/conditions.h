// The condition statements ("if_room", "if_num", ... and "ifnot" before any of
// them) that decide whether the statement or block after them runs.
#pragma once

#include <string_view>

namespace qv {

enum class Condition { none, holds, fails };

// Tests a statement as read: none when it is no condition. A condition whose
// argument cannot be converted (a bad number) fails, with a message.
Condition evaluatecondition(std::string_view statement);

// Virtual-key code of a key name of the key conditions ("A", "7", "SPACE",
// "F10", ...; upper case), else -1.
int keycode(std::string_view name);

}  // namespace qv
