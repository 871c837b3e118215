// The event-block extractor: finds the block that a header ("on (click)",
// "level (2)", "row (3;text)") introduces in a script and delivers it.
#pragma once

#include <string_view>

#include "gamedata/basetypes.h"

namespace qv {

// Finds the first header word followed by an argument whose first field is
// event, and delivers the statement or block after it: in single mode to
// pendinghandler (header "on") or textsceneblock (other headers); queued,
// "loop1"/"loop2" to their lists, "enter"/"exit" to enterexitqueue and every
// other event to eventqueue. A matching "row" header also sets rowheader.
// Nothing is delivered when no header matches, the body is empty or event is
// empty.
void getevent(const StringList& script, std::string_view event, bool single,
              std::string_view header);

}  // namespace qv
