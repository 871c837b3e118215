// How many elements of a table have storage: a step that only reads a table
// leaves the count as it was.
#pragma once

namespace qv {

template <class Table>
long storedslots(const Table& table) {
  long n = 0;
  for (long i = table.lo; i <= table.hi; ++i) n += table.stored(i) ? 1 : 0;
  return n;
}

}  // namespace qv
