// The start condition of a freshly loaded game: values that depend on several
// members, and all run-time state reset. The restart point saves it.
#pragma once

namespace qv {

// Returns the cutscene slot named by firstcutscene, or -1: the caller extracts
// its sounds (that needs the media archives).
int setdefaultvalues();

}  // namespace qv
