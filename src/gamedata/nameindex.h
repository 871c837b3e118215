// The index of a table's slot names: for each name the slots that carry it, in
// order, so that finding the first slot of a name, or the first slot without
// one, costs the same however many slots are named.
//
// The table tells the index of every slot it hands out for writing (touch);
// the index reads those slots' names again before it answers the next
// question, so no writer of a name has to know the index exists. A name written
// through a reference kept across a later question would be missed: such a
// writer reaches the slot through the table again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qv {

class NameIndex {
 public:
  explicit NameIndex(std::size_t count) : count_(count) {}
  // A copy or a move starts over: it reads every name on its first question.
  NameIndex(const NameIndex& o) : count_(o.count_) {}
  NameIndex& operator=(const NameIndex&) {
    touchall();
    return *this;
  }
  NameIndex(NameIndex&& o) noexcept : count_(o.count_) { o.touchall(); }
  NameIndex& operator=(NameIndex&& o) noexcept {
    touchall();
    o.touchall();
    return *this;
  }

  // Slot k (0-based) may be written: its name is read again before the next answer.
  void touch(std::size_t k) {
    if (all_) return;
    if (touched_.empty()) touched_.resize(words());
    std::uint64_t& word = touched_[k / 64];
    const std::uint64_t bit = std::uint64_t{1} << (k % 64);
    if (word & bit) return;
    word |= bit;
    pending_.push_back(static_cast<std::uint32_t>(k));
  }
  // Every slot may have changed.
  void touchall() {
    all_ = true;
    pending_.clear();
    touched_.clear();
  }

  // The first slot from k on (0-based) named name, or count when there is
  // none; name(i) gives slot i's name, stored or not.
  template <class Names>
  std::size_t nextnamed(std::string_view name, std::size_t k, const Names& names) {
    refresh(names);
    return nextin(name, k);
  }
  // The first slot without a name, or count.
  template <class Names>
  std::size_t firstunnamed(const Names& names) {
    refresh(names);
    return firstclear();
  }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Slots = std::vector<std::uint32_t>;  // ascending
  using Map = std::unordered_map<std::string, Slots, Hash, std::equal_to<>>;

  std::size_t words() const { return (count_ + 63) / 64; }

  template <class Names>
  void refresh(const Names& names) {
    if (all_) {
      rebuild(names);
      return;
    }
    for (const std::uint32_t k : pending_) {
      touched_[k / 64] &= ~(std::uint64_t{1} << (k % 64));
      place(k, names(k));
    }
    pending_.clear();
  }
  template <class Names>
  void rebuild(const Names& names) {
    byname_.clear();
    nameof_.clear();
    named_.assign(words(), 0);
    all_ = false;
    for (std::size_t k = 0; k < count_; ++k)
      if (const std::string& n = names(k); !n.empty()) place(k, n);
  }

  void place(std::size_t k, const std::string& name);
  std::size_t nextin(std::string_view name, std::size_t k) const;
  std::size_t firstclear() const;

  std::size_t count_;
  bool all_ = true;
  std::vector<std::uint64_t> touched_;  // a bit a slot: in pending_
  std::vector<std::uint32_t> pending_;  // slots touched since the last answer
  Map byname_;
  // The key slot k is listed under, or null; empty until a slot is named.
  std::vector<const std::string*> nameof_;
  std::vector<std::uint64_t> named_;        // a bit a slot: listed under a name
};

}  // namespace qv
