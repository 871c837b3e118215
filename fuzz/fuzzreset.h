// What the fuzz targets share: putting back the parts of the game record an
// input can have written, instead of the whole record (which takes longer than
// the input itself).
#pragma once

#include <tuple>
#include <type_traits>
#include <utility>

#include "gamedata/mainvars.h"

namespace qv::fuzz {

// A value back to its default in place: arrays element by element, so that a
// large block is rewritten, not allocated and faulted in again.
template <class T>
void clearvalue(T& value) {
  value = T{};
}
template <class T, long Lo, long Hi>
void clearvalue(Arr<T, Lo, Hi>& values) {
  if constexpr (std::is_trivially_copyable_v<T>)
    values = {};
  else
    for (auto& v : values) clearvalue(v);
}

// An entry back to its default, keeping the storage of its Lazy members (a
// room's walk map alone is some 300 KB) but clearing what they hold.
template <class Entry, class... T>
void resetkeeping(Entry& entry, Lazy<T> Entry::*... members) {
  auto kept = std::make_tuple(std::move(entry.*members)...);
  entry = {};
  std::apply(
      [&](auto&... lazy) {
        ((lazy.allocated() ? (clearvalue(lazy.edit()), void()) : void()), ...);
        ((entry.*members = std::move(lazy)), ...);
      },
      kept);
}

template <class Entry>
void resetentry(Entry& entry) {
  entry = {};
}
inline void resetentry(Rroom& room) { resetkeeping(room, &Rroom::walkmap, &Rroom::objekt); }
inline void resetentry(Robj& obj) { resetkeeping(obj, &Robj::frame); }
inline void resetentry(Rcharacter& character) { resetkeeping(character, &Rcharacter::frame); }
inline void resetentry(RItem& item) { resetkeeping(item, &RItem::frame); }

template <class Table>
void clearall(Table& table) {
  for (auto& entry : table) resetentry(entry);
}

// The entries a reader filled: those with a name (the readers name an entry
// before they fill it). Cheaper than clearall on the large tables.
template <class Table>
void clearnamed(Table& table) {
  for (auto& entry : table)
    if (!entry.name.empty()) resetentry(entry);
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
