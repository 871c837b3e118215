// Fixed-capacity arrays with the game's index bases (usually 1), bounds-checked,
// tables whose storage grows in chunks as elements are reached, and Lazy<T>, a
// value whose storage is allocated the first time it is written.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "gamedata/errors.h"
#include "gamedata/nameindex.h"

namespace qv {

[[noreturn]] void throwrange(long index, long lo, long hi);

// Arr<T, Lo, Hi>: elements Lo..Hi held inline. Every access checks the index and
// throws RangeError; no index from outside is ever written through.
template <class T, long Lo, long Hi>
class Arr {
  static_assert(Hi >= Lo);

 public:
  static constexpr long lo = Lo;
  static constexpr long hi = Hi;
  static constexpr std::size_t count = static_cast<std::size_t>(Hi - Lo + 1);

  static constexpr bool valid(long i) { return i >= Lo && i <= Hi; }

  T& operator[](long i) {
    if (!valid(i)) throwrange(i, Lo, Hi);
    return items_[static_cast<std::size_t>(i - Lo)];
  }
  const T& operator[](long i) const {
    if (!valid(i)) throwrange(i, Lo, Hi);
    return items_[static_cast<std::size_t>(i - Lo)];
  }

  void fill(const T& v) { items_.fill(v); }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  bool operator==(const Arr&) const = default;

 private:
  std::array<T, count> items_{};
};

// Table<T, Lo, Hi>: the same on the heap for the large global tables, stored in
// chunks of a few kilobytes that are allocated the first time an element in them
// is reached through a non-const access. Reading through a const Table an
// element never reached gives a default T. Elements never move, so references to
// them stay valid until the table is destroyed; copies are deep.
//
// Table<T, Lo, Hi, &T::name>: a table whose slots are found by that name keeps a
// NameIndex of it; every non-const access of an element tells the index.
template <class T, long Lo, long Hi, auto Name = nullptr>
class Table {
  static_assert(Hi >= Lo);
  static constexpr bool indexed = !std::is_same_v<decltype(Name), std::nullptr_t>;
  struct NoIndex {
    explicit NoIndex(std::size_t) {}
    void touch(std::size_t) {}
    void touchall() {}
  };

 public:
  static constexpr long lo = Lo;
  static constexpr long hi = Hi;
  static constexpr std::size_t count = static_cast<std::size_t>(Hi - Lo + 1);

  Table() = default;
  Table(const Table& o) { copyfrom(o); }
  Table& operator=(const Table& o) {
    if (this != &o) copyfrom(o);
    names_.touchall();
    return *this;
  }
  Table(Table&&) noexcept = default;
  Table& operator=(Table&&) noexcept = default;

  static constexpr bool valid(long i) { return i >= Lo && i <= Hi; }

  T& operator[](long i) {
    if (!valid(i)) throwrange(i, Lo, Hi);
    return slot(static_cast<std::size_t>(i - Lo));
  }
  const T& operator[](long i) const {
    if (!valid(i)) throwrange(i, Lo, Hi);
    return slot(static_cast<std::size_t>(i - Lo));
  }

  // Whether element i has storage (a const read of one without gives a default T).
  bool stored(long i) const { return valid(i) && chunks_[static_cast<std::size_t>(i - Lo) / chunk] != nullptr; }
  // The first element from i on that has storage, or Hi + 1: a scan for a value
  // other than the default skips what was never reached.
  long nextstored(long i) const {
    for (std::size_t k = static_cast<std::size_t>(std::max(i, Lo) - Lo); k < count; k = (k / chunk + 1) * chunk)
      if (chunks_[k / chunk]) return Lo + static_cast<long>(k);
    return Hi + 1;
  }

  static constexpr auto namefield = Name;

  // The first slot from `from` on named name, or Hi + 1; an empty name names no slot.
  long nextnamed(std::string_view name, long from = Lo) const
    requires indexed
  {
    if (name.empty() || from > Hi) return Hi + 1;
    const auto k = static_cast<std::size_t>(std::max(from, Lo) - Lo);
    return Lo + static_cast<long>(names_.nextnamed(name, k, names()));
  }
  // The first slot without a name, or Hi + 1.
  long firstunnamed() const
    requires indexed
  {
    return Lo + static_cast<long>(names_.firstunnamed(names()));
  }

  template <bool Const>
  class Iterator {
    using Owner = std::conditional_t<Const, const Table, Table>;

   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using reference = std::conditional_t<Const, const T&, T&>;
    using pointer = std::conditional_t<Const, const T*, T*>;

    Iterator() = default;
    Iterator(Owner* table, std::size_t at) : table_(table), at_(at) {}
    reference operator*() const { return table_->slot(at_); }
    pointer operator->() const { return &table_->slot(at_); }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++at_;
      return before;
    }
    bool operator==(const Iterator& o) const { return at_ == o.at_; }

   private:
    Owner* table_ = nullptr;
    std::size_t at_ = 0;
  };

  // Iterating without const reaches, and so stores, every element.
  Iterator<false> begin() { return {this, 0}; }
  Iterator<false> end() { return {this, count}; }
  Iterator<true> begin() const { return {this, 0}; }
  Iterator<true> end() const { return {this, count}; }

 private:
  // Elements per chunk: a power of two, about 4 KB of them.
  static constexpr std::size_t chunk = std::bit_floor(std::max<std::size_t>(1, 4096 / sizeof(T)));
  static constexpr std::size_t chunkcount = (count + chunk - 1) / chunk;

  T& slot(std::size_t k) {
    names_.touch(k);
    std::unique_ptr<T[]>& c = chunks_[k / chunk];
    if (!c) c = std::make_unique<T[]>(chunk);
    return c[k % chunk];
  }
  const T& slot(std::size_t k) const {
    const std::unique_ptr<T[]>& c = chunks_[k / chunk];
    return c ? c[k % chunk] : blank();
  }
  auto names() const {
    return [this](std::size_t k) -> const std::string& { return slot(k).*Name; };
  }
  static const T& blank() {
    static const T b{};
    return b;
  }
  void copyfrom(const Table& o) {
    for (std::size_t c = 0; c < chunkcount; ++c) {
      if (!o.chunks_[c]) {
        chunks_[c].reset();
        continue;
      }
      if (!chunks_[c]) chunks_[c] = std::make_unique<T[]>(chunk);
      std::copy(o.chunks_[c].get(), o.chunks_[c].get() + chunk, chunks_[c].get());
    }
  }

  std::array<std::unique_ptr<T[]>, chunkcount> chunks_;
  [[no_unique_address]] mutable std::conditional_t<indexed, NameIndex, NoIndex> names_{count};
};

// Lazy<T>: a T that takes no memory until it is first written. Reading through a
// const Lazy, or with get(), of one never written gives a default T. Non-const
// access (edit(), operator[], ->) allocates. Copies are deep.
template <class T>
class Lazy {
 public:
  Lazy() = default;
  Lazy(const Lazy& o) : p_(o.p_ ? std::make_unique<T>(*o.p_) : nullptr) {}
  Lazy& operator=(const Lazy& o) {
    if (this != &o) p_ = o.p_ ? std::make_unique<T>(*o.p_) : nullptr;
    return *this;
  }
  Lazy(Lazy&&) noexcept = default;
  Lazy& operator=(Lazy&&) noexcept = default;

  bool allocated() const { return p_ != nullptr; }
  const T& get() const { return p_ ? *p_ : empty(); }
  T& edit() {
    if (!p_) p_ = std::make_unique<T>();
    return *p_;
  }
  void release() { p_.reset(); }

  T* operator->() { return &edit(); }
  const T* operator->() const { return &get(); }

  template <class I>
  decltype(auto) operator[](I i) { return edit()[i]; }
  template <class I>
  decltype(auto) operator[](I i) const { return get()[i]; }

 private:
  static const T& empty() {
    static const T e{};
    return e;
  }
  std::unique_ptr<T> p_;
};

}  // namespace qv
