// Fixed-capacity arrays with the game's index bases (usually 1), bounds-checked,
// and Lazy<T>, a value whose storage is allocated the first time it is written.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/errors.h"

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

// Table<T, Lo, Hi>: the same on the heap, for the large global tables.
template <class T, long Lo, long Hi>
class Table {
  static_assert(Hi >= Lo);

 public:
  static constexpr long lo = Lo;
  static constexpr long hi = Hi;
  static constexpr std::size_t count = static_cast<std::size_t>(Hi - Lo + 1);

  Table() : items_(count) {}

  static constexpr bool valid(long i) { return i >= Lo && i <= Hi; }

  T& operator[](long i) {
    if (!valid(i)) throwrange(i, Lo, Hi);
    return items_[static_cast<std::size_t>(i - Lo)];
  }
  const T& operator[](long i) const {
    if (!valid(i)) throwrange(i, Lo, Hi);
    return items_[static_cast<std::size_t>(i - Lo)];
  }

  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<T> items_;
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
