// TIntegerList: growth, sorted insertion, duplicates, sorting, statistics and
// the stream format (count, sort type, items; 32-bit little-endian each).
#include "gamedata/integerlist.h"

#include <algorithm>
#include <array>
#include <istream>
#include <ostream>
#include <sstream>
#include <utility>

#include "gamedata/codepage.h"
#include "gamedata/errors.h"
#include "gamedata/wholefile.h"

namespace qv {

namespace {

// The largest count and capacity accepted, 536870911. At 4 bytes an item that is just under 2^31
// bytes of storage.
constexpr int maxlistsize = 0x1FFFFFFF;

// The run-time library's list messages (UTF-8; ErrMsg puts them into the
// game's code page).
constexpr std::string_view listindexerror = "Listenindex \xC3\xBC" "berschreitet das Maximum (%d)";
constexpr std::string_view listcounterror = "Zu viele Eintr\xC3\xA4" "ge in der Liste (%d)";
constexpr std::string_view listcapacityerror = "Kapazit\xC3\xA4" "t der Liste ist ersch\xC3\xB6" "pft (%d)";
constexpr std::string_view sortedlisterror = "Invalid method call (sorted list)!";
constexpr std::string_view emptylisterror = "Invalid method call (empty list)!";

// IntegerSortNone is neither ascending nor descending; each direction has a with-duplicates and a
// no-duplicates form.
bool ascending(TIntegerSortOption t) {
  return t == IntegerSortUpWithDup || t == IntegerSortUpNoDup;
}
bool descending(TIntegerSortOption t) {
  return t == IntegerSortDownWithDup || t == IntegerSortDownNoDup;
}

// Three-way compares for Sort. comparedown swaps the arguments to reverse the order.
int compareup(std::int32_t a, std::int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }
int comparedown(std::int32_t a, std::int32_t b) { return compareup(b, a); }

// Low byte first: -2 (0xFFFFFFFE) is written as FE FF FF FF.
void putint(std::ostream& s, std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  std::array<char, 4> b{static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                        static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)};
  s.write(b.data(), 4);
}

// A short read throws InOutError instead of returning a partly filled value.
std::int32_t getint(std::istream& s) {
  std::array<unsigned char, 4> b{};
  if (!s.read(reinterpret_cast<char*>(b.data()), 4)) throw InOutError("Stream read error");
  std::uint32_t u = b[0] | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) |
                    (std::uint32_t{b[3]} << 24);
  return static_cast<std::int32_t>(u);
}

}  // namespace

// The message is converted from UTF-8 and only its first %d is replaced, so with data 7 "... (%d)"
// becomes "... (7)".
std::string TIntegerList::ErrMsg(std::string_view message, int data) {
  std::string s = plainfromutf8(message);
  auto at = s.find("%d");
  if (at != std::string::npos) s.replace(at, 2, std::to_string(data));
  return s;
}

// Valid indexes are 0..FCount-1. Capacity beyond the count does not make an index valid.
void TIntegerList::checkindex(int i) const {
  if (i < 0 || i >= FCount) throw ListError(ErrMsg(listindexerror, i));
}

void TIntegerList::checkunsorted() const {
  if (FSortType != IntegerSortNone) throw ListError(std::string(sortedlisterror));
}

void TIntegerList::checknotempty() const {
  if (FCount == 0) throw ListError(std::string(emptylisterror));
}

// Capacity goes 0, 4, 8, 12, 28, 44, 60, 76, 95: 4 up to 8, 16 above 8, a quarter above 64.
void TIntegerList::Grow() {
  int delta = FCapacity > 64 ? FCapacity / 4 : (FCapacity > 8 ? 16 : 4);
  SetCapacity(FCapacity + delta);
}

// Storage is released and capacity drops to 0. The sort type is kept.
void TIntegerList::Clear() {
  FList.clear();
  FList.shrink_to_fit();
  FCount = 0;
  FCapacity = 0;
}

// Capacity is the vector's size. Going below the count or past maxlistsize throws with the
// requested number.
void TIntegerList::SetCapacity(int n) {
  if (n < FCount || n > maxlistsize) throw ListError(ErrMsg(listcapacityerror, n));
  FList.resize(static_cast<std::size_t>(n));
  FCapacity = n;
}

// Raising the count raises capacity to exactly n when needed. Lowering it only moves FCount, so
// the dropped items stay in storage.
void TIntegerList::SetCount(int n) {
  if (n < 0 || n > maxlistsize) throw ListError(ErrMsg(listcounterror, n));
  if (n > FCapacity) SetCapacity(n);
  // Slots past the count may still hold deleted items.
  if (n > FCount) std::fill(FList.begin() + FCount, FList.begin() + n, 0);
  FCount = n;
}

std::int32_t TIntegerList::Get(int i) const {
  checkindex(i);
  return FList[static_cast<std::size_t>(i)];
}

void TIntegerList::Put(int i, std::int32_t v) {
  checkindex(i);
  FList[static_cast<std::size_t>(i)] = v;
}

std::int32_t TIntegerList::First() const { return Get(0); }
// On an empty list Last asks for index -1 and First for index 0, so both throw the index error.
std::int32_t TIntegerList::Last() const { return Get(FCount - 1); }

// Binary search over a sorted list. Returns the index of an item equal to v
// (whichever the search meets first) or -1; insertion is where v belongs.
int TIntegerList::find(std::int32_t v, int& insertion) const {
  const bool up = ascending(FSortType);
  auto before = [up](std::int32_t a, std::int32_t b) { return up ? a < b : a > b; };
  insertion = 0;
  // An empty list gives -1 with insertion 0.
  if (FCount == 0) return -1;
  // Once there are two or more items the loop never reads index 0, so the head is compared here. A
  // v that sorts before the head belongs at insertion 0.
  if (FList[0] == v) return 0;
  if (before(v, FList[0])) return -1;
  int lo = 0, hi = FCount, mid = 0;
  do {
    mid = (lo + hi) / 2;
    insertion = mid;
    std::int32_t item = FList[static_cast<std::size_t>(mid)];
    if (item == v) return mid;
    if (before(v, item))
      hi = mid;
    else
      lo = mid;
  } while (hi - lo > 1);
  // mid is the last item compared; when it sorts before v, v goes after it. For ascending
  // [10,20,30] and v 35: mid 1 gives lo 1, mid 2 gives lo 2, the loop ends, and 30 before 35 makes
  // insertion 3.
  if (before(FList[static_cast<std::size_t>(mid)], v)) insertion = mid + 1;
  return -1;
}

// Every caller passes i in 0..FCount. move_backward copies from the end, so the overlapping shift
// does not overwrite items before moving them.
void TIntegerList::insertat(int i, std::int32_t v) {
  if (FCount == FCapacity) {
    Grow();
    if (FCount == FCapacity) SetCapacity(FCount + 1);  // a Grow that added nothing
  }
  auto at = FList.begin() + i;
  std::move_backward(at, FList.begin() + FCount, FList.begin() + FCount + 1);
  *at = v;
  ++FCount;
}

// Returns the index the item took. In a no-duplicate list a value already present is not added and
// -1 comes back. In a with-duplicate list the value goes in front of the equal item find met.
int TIntegerList::Add(std::int32_t v) {
  int insertion = 0;
  switch (FSortType) {
    case IntegerSortNone:
      insertat(FCount, v);
      return FCount - 1;
    case IntegerSortUpWithDup:
    case IntegerSortDownWithDup:
      find(v, insertion);
      insertat(insertion, v);
      return insertion;
    case IntegerSortUpNoDup:
    case IntegerSortDownNoDup:
      if (find(v, insertion) >= 0) return -1;
      insertat(insertion, v);
      return insertion;
  }
  return -1;
}

// Only for unsorted lists. i may equal FCount, which appends.
void TIntegerList::Insert(int i, std::int32_t v) {
  checkunsorted();
  if (i < 0 || i > FCount) throw ListError(ErrMsg(listindexerror, i));
  insertat(i, v);
}

// Later items shift down one. The old last slot keeps its value past the count until SetCount
// zeroes it on reopening.
void TIntegerList::Delete(int i) {
  checkindex(i);
  std::move(FList.begin() + i + 1, FList.begin() + FCount, FList.begin() + i);
  --FCount;
}

// Returns the index where the item was found, or -1 with nothing removed. Only that one match is
// deleted.
int TIntegerList::Remove(std::int32_t v) {
  int i = IndexOf(v);
  if (i >= 0) Delete(i);
  return i;
}

void TIntegerList::Exchange(int i, int j) {
  checkunsorted();
  checkindex(i);
  checkindex(j);
  std::swap(FList[static_cast<std::size_t>(i)], FList[static_cast<std::size_t>(j)]);
}

// Get checks from and checkindex checks to, both against the count before deletion. The item is
// then reinserted at to in the shortened list, so moving 0 to 2 in [a,b,c] gives [b,c,a].
void TIntegerList::Move(int from, int to) {
  checkunsorted();
  if (from == to) return;
  checkindex(to);
  std::int32_t v = Get(from);
  Delete(from);
  insertat(to, v);
}

// Walks backwards so that a deletion does not skip the item that slides into its place. Deleting
// keeps the order, so any sort type stays true.
void TIntegerList::Pack(std::int32_t nilvalue) {
  for (int i = FCount - 1; i >= 0; --i)
    if (FList[static_cast<std::size_t>(i)] == nilvalue) Delete(i);
}

int TIntegerList::IndexOf(std::int32_t v) const {
  // Sorted lists use binary search, so among equal items the one returned is whichever the search
  // meets, not always the first.
  if (ascending(FSortType) || descending(FSortType)) {
    int insertion = 0;
    return find(v, insertion);
  }
  for (int i = 0; i < FCount; ++i)
    if (FList[static_cast<std::size_t>(i)] == v) return i;
  return -1;
}

// Quicksort with the middle item as pivot. The scans are bounded so that a
// compare that contradicts itself cannot run off the list; the smaller part is
// sorted by recursion so the depth stays logarithmic.
void TIntegerList::quicksort(int l, int r, const TIntegerListSortCompare& compare) {
  // The loop takes the place of the recursion on the larger part.
  while (l < r) {
    int i = l, j = r;
    std::int32_t pivot = FList[static_cast<std::size_t>((l + r) / 2)];
    do {
      while (i < r && compare(FList[static_cast<std::size_t>(i)], pivot) < 0) ++i;
      while (j > l && compare(FList[static_cast<std::size_t>(j)], pivot) > 0) --j;
      if (i <= j) {
        std::swap(FList[static_cast<std::size_t>(i)], FList[static_cast<std::size_t>(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    // Recurses into the smaller side and loops on the other. With 3 items on the left and 90 on
    // the right, the 3 are recursed and the loop goes on with the 90.
    if (j - l < r - i) {
      if (l < j) quicksort(l, j, compare);
      l = i;
    } else {
      if (i < r) quicksort(i, r, compare);
      r = j;
    }
  }
}

// Lists of 0 or 1 item are left alone. Sort itself does not change FSortType.
void TIntegerList::Sort(const TIntegerListSortCompare& compare) {
  if (FCount > 1) quicksort(0, FCount - 1, compare);
}

// The items end up ascending. With items present the type becomes IntegerSortNone, so later Add
// calls append instead of inserting in order.
void TIntegerList::SortUp() {
  Sort(compareup);
  if (FCount > 0) FSortType = IntegerSortNone;
}

void TIntegerList::SortDown() {
  Sort(comparedown);
  if (FCount > 0) FSortType = IntegerSortNone;
}

// Equal items must be adjacent, as in a sorted list. [1,1,2,2,2] becomes [1,2] by deleting at i
// while the next item equals it.
void TIntegerList::removeduplicates() {
  int i = 0;
  while (i < FCount - 1) {
    if (FList[static_cast<std::size_t>(i + 1)] == FList[static_cast<std::size_t>(i)])
      Delete(i);
    else
      ++i;
  }
}

// Switching between the two forms of one direction skips the sort. A no-duplicates type always
// removes duplicates. IntegerSortNone leaves the order as it is.
void TIntegerList::SetSortType(TIntegerSortOption t) {
  if (t == FSortType) return;
  switch (t) {
    case IntegerSortUpWithDup:
      if (FSortType != IntegerSortUpNoDup) Sort(compareup);
      break;
    case IntegerSortUpNoDup:
      if (FSortType != IntegerSortUpWithDup) Sort(compareup);
      removeduplicates();
      break;
    case IntegerSortDownWithDup:
      if (FSortType != IntegerSortDownNoDup) Sort(comparedown);
      break;
    case IntegerSortDownNoDup:
      if (FSortType != IntegerSortDownWithDup) Sort(comparedown);
      removeduplicates();
      break;
    case IntegerSortNone:
      break;
  }
  FSortType = t;
}

std::int32_t TIntegerList::Minimum() const {
  checknotempty();
  // Sorted lists read the right end directly. Otherwise only the first FCount items are scanned,
  // because slots past the count may hold old values.
  if (ascending(FSortType)) return FList[0];
  if (descending(FSortType)) return FList[static_cast<std::size_t>(FCount - 1)];
  return *std::min_element(FList.begin(), FList.begin() + FCount);
}

std::int32_t TIntegerList::Maximum() const {
  checknotempty();
  if (ascending(FSortType)) return FList[static_cast<std::size_t>(FCount - 1)];
  if (descending(FSortType)) return FList[0];
  return *std::max_element(FList.begin(), FList.begin() + FCount);
}

// Widened to 64 bits: a maximum of INT32_MAX and a minimum of INT32_MIN give 4294967295, which
// does not fit in 32 bits.
std::int64_t TIntegerList::Range() const {
  return std::int64_t{Maximum()} - std::int64_t{Minimum()};
}

// Accumulates in long double, so totals past the 32-bit range are kept. An empty list gives 0.
long double TIntegerList::Sum() const {
  long double s = 0;
  for (int i = 0; i < FCount; ++i) s += FList[static_cast<std::size_t>(i)];
  return s;
}

long double TIntegerList::SumSqr() const {
  long double s = 0;
  for (int i = 0; i < FCount; ++i) {
    long double v = FList[static_cast<std::size_t>(i)];
    s += v * v;
  }
  return s;
}

// Throws on an empty list instead of dividing by zero.
long double TIntegerList::Average() const {
  checknotempty();
  return Sum() / FCount;
}

// The items came with the sort type `from`; with keepcurrent a different own
// type is kept and applied to them.
void TIntegerList::takesorttype(TIntegerSortOption from, bool keepcurrent) {
  // With own type UpWithDup and incoming None, SetSortType sorts the copied items ascending.
  // Without keepcurrent the incoming type is taken as it is.
  TIntegerSortOption own = FSortType;
  FSortType = from;
  if (keepcurrent && own != from) SetSortType(own);
}

void TIntegerList::CopyFrom(const TIntegerList& list, bool keepcurrent) {
  // A copy to itself returns at once. The copy's capacity is exactly its count.
  if (&list == this) return;
  FList.assign(list.FList.begin(), list.FList.begin() + list.FCount);
  FCount = FCapacity = list.FCount;
  takesorttype(list.FSortType, keepcurrent);
}

void TIntegerList::CopyTo(TIntegerList& list, bool keepdest) const { list.CopyFrom(*this, keepdest); }

// Takes the last item. An empty list returns def instead of throwing.
std::int32_t TIntegerList::LifoPop(std::int32_t def) {
  if (FCount == 0) return def;
  std::int32_t v = FList[static_cast<std::size_t>(FCount - 1)];
  Delete(FCount - 1);
  return v;
}

// Takes the first item and shifts every other item down one.
std::int32_t TIntegerList::FifoPop(std::int32_t def) {
  if (FCount == 0) return def;
  std::int32_t v = FList[0];
  Delete(0);
  return v;
}

// Three items make 20 bytes: the count, the sort type, then the items. The stream state is checked
// once after all writes.
void TIntegerList::SaveToStream(std::ostream& s) const {
  putint(s, FCount);
  putint(s, FSortType);
  for (int i = 0; i < FCount; ++i) putint(s, FList[static_cast<std::size_t>(i)]);
  if (!s) throw InOutError("Stream write error");
}

// Read into a staging vector first: a short or damaged stream leaves the list
// as it was, and a huge count in a small file costs no huge allocation.
void TIntegerList::LoadFromStream(std::istream& s, bool keepcurrent) {
  // Both fields are read as signed, so a count with its top bit set comes out negative and is
  // rejected below.
  std::int32_t count = getint(s);
  std::int32_t type = getint(s);
  if (count < 0 || count > maxlistsize) throw ListError(ErrMsg(listcounterror, count));
  if (type < IntegerSortNone || type > IntegerSortDownNoDup)
    throw ListError(ErrMsg("Invalid sort type in stream (%d)", type));
  std::vector<std::int32_t> items;
  // The reservation is capped at 65536 items. A count larger than the stream holds fails in getint
  // before the list is changed.
  items.reserve(static_cast<std::size_t>(std::min(count, 65536)));
  for (std::int32_t i = 0; i < count; ++i) items.push_back(getint(s));
  FList = std::move(items);
  FCount = FCapacity = count;
  takesorttype(static_cast<TIntegerSortOption>(type), keepcurrent);
}

void TIntegerList::SaveToFile(const std::string& name) const {
  std::ostringstream s;
  SaveToStream(s);
  writewholefile(name, s.view());
}

void TIntegerList::LoadFromFile(const std::string& name, bool keepcurrent) {
  // The whole file is read into memory. Bytes after the last item are ignored.
  std::istringstream s(readwholefile(name));
  LoadFromStream(s, keepcurrent);
}

void TIntegerList::ShowList(StringList* strings, const TIntegerDescriptor& descriptor,
                            bool clearit) const {
  // A null list does nothing. Without a descriptor each line reads like "Items[0] = 42".
  if (strings == nullptr) return;
  if (clearit) strings->clear();
  for (int i = 0; i < FCount; ++i) {
    std::int32_t v = FList[static_cast<std::size_t>(i)];
    strings->push_back(descriptor ? descriptor(i, v)
                                  : "Items[" + std::to_string(i) + "] = " + std::to_string(v));
  }
}

}  // namespace qv
