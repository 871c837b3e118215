// TIntegerList: a growable list of 32-bit integers that can keep itself sorted.
// Inventories pair a string list of item names with one of these for the counts.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/basetypes.h"

namespace qv {

// Stored in FSortType and compared by operator==, so two lists holding the same items but set to
// different sort options are not equal.
enum TIntegerSortOption : std::uint8_t {
  IntegerSortNone = 0,
  IntegerSortUpWithDup = 1,
  IntegerSortUpNoDup = 2,
  IntegerSortDownWithDup = 3,
  IntegerSortDownNoDup = 4,
};

using TIntegerListSortCompare = std::function<int(std::int32_t, std::int32_t)>;
using TIntegerDescriptor = std::function<std::string(int, std::int32_t)>;

// Items live in FList, of which only the first FCount slots are in use; Count and Capacity just
// read FCount and FCapacity.
class TIntegerList {
 public:
  TIntegerList() = default;
  virtual ~TIntegerList() = default;
  TIntegerList(const TIntegerList&) = default;
  TIntegerList& operator=(const TIntegerList&) = default;

  void Clear();
  int Count() const { return FCount; }
  int Capacity() const { return FCapacity; }
  TIntegerSortOption SortType() const { return FSortType; }
  void SetCount(int n);
  void SetCapacity(int n);
  void SetSortType(TIntegerSortOption t);

  std::int32_t Get(int i) const;
  void Put(int i, std::int32_t v);
  // Returns a copy through Get, so it cannot be assigned to; Put writes an item.
  std::int32_t operator[](int i) const { return Get(i); }
  std::int32_t First() const;
  std::int32_t Last() const;

  int Add(std::int32_t v);
  int Push(std::int32_t v) { return Add(v); }
  void Insert(int i, std::int32_t v);
  void Delete(int i);
  int Remove(std::int32_t v);
  void Exchange(int i, int j);
  void Move(int from, int to);
  void Pack(std::int32_t nilvalue);
  int IndexOf(std::int32_t v) const;

  void Sort(const TIntegerListSortCompare& compare);
  void SortUp();
  void SortDown();

  std::int32_t Minimum() const;
  std::int32_t Maximum() const;
  std::int64_t Range() const;  // wide enough for any two items
  long double Sum() const;
  long double SumSqr() const;
  long double Average() const;

  void CopyFrom(const TIntegerList& list, bool keepcurrent);
  void CopyTo(TIntegerList& list, bool keepdest) const;
  std::int32_t LifoPop(std::int32_t def);
  std::int32_t FifoPop(std::int32_t def);

  void SaveToStream(std::ostream& s) const;
  void LoadFromStream(std::istream& s, bool keepcurrent);
  void SaveToFile(const std::string& name) const;
  void LoadFromFile(const std::string& name, bool keepcurrent);
  void ShowList(StringList* strings, const TIntegerDescriptor& descriptor, bool clearit) const;
  // message with its "%d" replaced by data.
  static std::string ErrMsg(std::string_view message, int data);

  // Capacity and the unused slots past FCount take no part: two lists holding {3, 1} with the same
  // sort type are equal whether their capacities are 4 or 16.
  bool operator==(const TIntegerList& o) const {
    return FSortType == o.FSortType && items() == o.items();
  }
  // Builds a new vector from the first FCount slots on each call, so every equality test copies
  // both lists.
  std::vector<std::int32_t> items() const { return {FList.begin(), FList.begin() + FCount}; }

 protected:
  // Virtual and protected, so a derived list can change how capacity is added.
  virtual void Grow();

 private:
  void checkindex(int i) const;
  void checkunsorted() const;
  void checknotempty() const;
  int find(std::int32_t v, int& insertion) const;
  void removeduplicates();
  void quicksort(int l, int r, const TIntegerListSortCompare& compare);
  void insertat(int i, std::int32_t v);
  void takesorttype(TIntegerSortOption from, bool keepcurrent);

  std::vector<std::int32_t> FList;  // FCapacity slots, the first FCount in use
  // FCount and FCapacity are kept beside FList rather than read from it, so each change to the
  // list has to update them together.
  int FCount = 0;
  int FCapacity = 0;
  // A new list starts as IntegerSortNone.
  TIntegerSortOption FSortType = IntegerSortNone;
};

}  // namespace qv
