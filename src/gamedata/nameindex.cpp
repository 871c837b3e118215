// The index of a table's slot names.
#include "gamedata/nameindex.h"

#include <algorithm>
#include <bit>

namespace qv {

// The slot leaves its old name's sorted list, and an emptied list is erased. A non-empty name then
// puts it in order under the new one. nameof_ points at the map's key, which stays put across
// rehashing.
void NameIndex::place(std::size_t k, const std::string& name) {
  const std::string* old = nameof_.empty() ? nullptr : nameof_[k];
  if (old && *old == name) return;
  const std::uint64_t bit = std::uint64_t{1} << (k % 64);
  if (old) {
    const auto at = byname_.find(*old);
    Slots& slots = at->second;
    slots.erase(std::lower_bound(slots.begin(), slots.end(), k));
    if (slots.empty()) byname_.erase(at);
    nameof_[k] = nullptr;
    named_[k / 64] &= ~bit;
  }
  if (name.empty()) return;
  if (nameof_.empty()) nameof_.assign(count_, nullptr);
  auto at = byname_.find(name);
  if (at == byname_.end()) at = byname_.emplace(name, Slots{}).first;
  Slots& slots = at->second;
  slots.insert(std::lower_bound(slots.begin(), slots.end(), k), static_cast<std::uint32_t>(k));
  nameof_[k] = &at->first;
  named_[k / 64] |= bit;
}

// A name that is absent, or has no slot from k on, gives count_.
std::size_t NameIndex::nextin(std::string_view name, std::size_t k) const {
  const auto at = byname_.find(name);
  if (at == byname_.end()) return count_;
  const Slots& slots = at->second;
  const auto next = std::lower_bound(slots.begin(), slots.end(), k);
  return next == slots.end() ? count_ : *next;
}

// countr_one of the first word not all set gives its lowest clear bit: for example, word 1 with
// bits 0..5 set gives 64 + 6 = 70.
std::size_t NameIndex::firstclear() const {
  for (std::size_t w = 0; w < named_.size(); ++w)
    if (named_[w] != ~std::uint64_t{0})
      return std::min(count_, w * 64 + static_cast<std::size_t>(std::countr_one(named_[w])));
  return count_;
}

}  // namespace qv
