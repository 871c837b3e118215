// Names the builder takes from its source folder: single file names that stay
// inside their folder.
#pragma once

#include <string>

namespace qv {

// Not empty, no "/" or "\\", not "." or "..", no control characters, and not
// beginning with "-" (so no external program reads it as an option).
bool issourcename(const std::string& name);

}  // namespace qv
