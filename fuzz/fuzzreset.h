// What the fuzz targets share: putting back the parts of the game record an
// input can have written, instead of the whole record (which takes longer than
// the input itself).
#pragma once

#include "gamedata/mainvars.h"

namespace qv::fuzz {

template <class Table>
void clearall(Table& table) {
  for (auto& entry : table) entry = {};
}

// The entries a reader filled: those with a name (the readers name an entry
// before they fill it). Cheaper than clearall on the large tables.
template <class Table>
void clearnamed(Table& table) {
  for (auto& entry : table)
    if (!entry.name.empty()) entry = {};
}

// Once per process: the whole record, the screen size the readers expect.
inline void firstreset() {
  static bool done = false;
  if (done) return;
  done = true;
  resetmainvars();
  mv.screenwidth = 640;
  mv.screenheight = 480;
}

}  // namespace qv::fuzz
