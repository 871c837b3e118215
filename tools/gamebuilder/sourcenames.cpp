// Names from the builder's source folder.
#include "sourcenames.h"

#include "gamedata/folders.h"

namespace qv {

bool issourcename(const std::string& name) {
  if (!issafename(name) || name.front() == '-') return false;
  for (char c : name)
    if (static_cast<unsigned char>(c) < 32 || c == 127) return false;
  return true;
}

}  // namespace qv
