// The integer list: sorted insertion, duplicates, conversions, errors, growth,
// the stream format and files.
#include "gamedata/integerlist.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "gamedata/codepage.h"
#include "gamedata/errors.h"
#include "support/scratchfolder.h"

using namespace qv;
using qv::test::ScratchFolder;
using V = std::vector<std::int32_t>;

namespace {

// Items are added unsorted and the sort type is set last, so the type sorts the built list and,
// for a NoDup type, drops its repeats.
TIntegerList listof(const V& items, TIntegerSortOption type = IntegerSortNone) {
  TIntegerList l;
  for (auto v : items) l.Add(v);
  l.SetSortType(type);
  return l;
}

// Returns the message of a ListError, or "(no error)" when none is thrown; other exceptions pass
// through to the test.
std::string listerror(const std::function<void()>& f) {
  try {
    f();
  } catch (const ListError& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace

// Add returns the index where the value landed: appended for IntegerSortNone, in order for sorted
// types, and -1 with the list unchanged when a NoDup list already holds the value. A WithDup value
// goes among its equals: 2 into 1, 2, 2, 2, 3 lands at index 2, and 4 into {4} at index 0.
TEST(IntegerList, AddByTypeReturnsTheOrderedPosition) {
  struct Case {
    TIntegerSortOption type;
    V items;
    std::int32_t v;
    int index;
    V after;
  } cases[] = {
      {IntegerSortNone, {5, 1}, 3, 2, {5, 1, 3}},
      {IntegerSortUpNoDup, {1, 3, 5}, 4, 2, {1, 3, 4, 5}},
      {IntegerSortUpNoDup, {1, 3, 5}, 3, -1, {1, 3, 5}},
      {IntegerSortUpNoDup, {1, 3, 5}, 0, 0, {0, 1, 3, 5}},
      {IntegerSortUpNoDup, {1, 3, 5}, 9, 3, {1, 3, 5, 9}},
      {IntegerSortUpNoDup, {}, 7, 0, {7}},
      {IntegerSortUpWithDup, {1, 2, 2, 2, 3}, 2, 2, {1, 2, 2, 2, 2, 3}},
      {IntegerSortUpWithDup, {4}, 4, 0, {4, 4}},
      {IntegerSortDownNoDup, {5, 3, 1}, 4, 1, {5, 4, 3, 1}},
      {IntegerSortDownNoDup, {5, 3, 1}, 1, -1, {5, 3, 1}},
      {IntegerSortDownNoDup, {5, 3, 1}, 0, 3, {5, 3, 1, 0}},
      {IntegerSortDownWithDup, {5, 3, 1}, 6, 0, {6, 5, 3, 1}},
  };
  for (const auto& c : cases) {
    TIntegerList l = listof(c.items, c.type);
    EXPECT_EQ(l.Add(c.v), c.index) << "type " << int(c.type) << " add " << c.v;
    EXPECT_EQ(l.items(), c.after) << "type " << int(c.type) << " add " << c.v;
  }
}

// Sorted lists are searched in their own direction; an unsorted one gives the first match, 4 at
// index 0. Remove returns the index it took the value from, or -1 when none is left.
TEST(IntegerList, IndexOfSearchesByType) {
  TIntegerList up = listof({1, 3, 5}, IntegerSortUpNoDup);
  up.Add(4);
  EXPECT_EQ(up.IndexOf(5), 3);
  EXPECT_EQ(up.IndexOf(2), -1);
  TIntegerList down = listof({9, 7, 7, 2}, IntegerSortDownWithDup);
  EXPECT_EQ(down.IndexOf(2), 3);
  EXPECT_EQ(down.IndexOf(8), -1);
  TIntegerList none = listof({4, 8, 4});
  EXPECT_EQ(none.IndexOf(4), 0);
  EXPECT_EQ(none.Remove(8), 1);
  EXPECT_EQ(none.Remove(8), -1);
  EXPECT_EQ(none.items(), (V{4, 4}));
}

// Setting a sort type reorders the items at once; NoDup types also keep one of each repeated
// value, and IntegerSortNone keeps the current order.
TEST(IntegerList, SetSortTypeSortsAndDropsDuplicates) {
  struct Case {
    V items;
    TIntegerSortOption from, to;
    V after;
  } cases[] = {
      {{2, 5, 2, 1}, IntegerSortNone, IntegerSortDownNoDup, {5, 2, 1}},
      {{2, 5, 2, 1}, IntegerSortNone, IntegerSortUpNoDup, {1, 2, 5}},
      {{2, 5, 2, 1}, IntegerSortNone, IntegerSortUpWithDup, {1, 2, 2, 5}},
      {{2, 5, 2, 1}, IntegerSortNone, IntegerSortDownWithDup, {5, 2, 2, 1}},
      {{1, 1, 3, 3}, IntegerSortUpWithDup, IntegerSortUpNoDup, {1, 3}},
      {{3, 3, 1}, IntegerSortDownWithDup, IntegerSortDownNoDup, {3, 1}},
      {{1, 2, 3}, IntegerSortUpNoDup, IntegerSortDownWithDup, {3, 2, 1}},
      {{1, 2, 3}, IntegerSortUpNoDup, IntegerSortNone, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    TIntegerList l = listof(c.items, c.from);
    l.SetSortType(c.to);
    EXPECT_EQ(l.items(), c.after) << int(c.from) << " -> " << int(c.to);
    EXPECT_EQ(l.SortType(), c.to);
  }
}

// Each of these calls could break the order, so every sorted type refuses them with the same
// ListError message.
TEST(IntegerList, SortedListsRefuseInsertExchangeAndMove) {
  const std::string sorted = "Invalid method call (sorted list)!";
  for (auto type : {IntegerSortUpWithDup, IntegerSortUpNoDup, IntegerSortDownWithDup,
                    IntegerSortDownNoDup}) {
    TIntegerList l = listof({1, 2, 3}, type);
    EXPECT_EQ(listerror([&] { l.Insert(0, 9); }), sorted);
    EXPECT_EQ(listerror([&] { l.Exchange(0, 1); }), sorted);
    EXPECT_EQ(listerror([&] { l.Move(0, 2); }), sorted);
  }
}

// Move takes the item out and puts it at the new index, Move(0, 5) sending 0 to the end; Put(2, 0)
// writes 0 over 3, and Pack(0) then removes every item equal to 0, leaving 2, 4, 1.
TEST(IntegerList, UnsortedInsertExchangeMoveDeleteAndPack) {
  TIntegerList l = listof({1, 2, 3, 4});
  l.Insert(4, 5);
  l.Insert(0, 0);
  EXPECT_EQ(l.items(), (V{0, 1, 2, 3, 4, 5}));
  l.Move(0, 5);
  EXPECT_EQ(l.items(), (V{1, 2, 3, 4, 5, 0}));
  l.Move(4, 1);
  EXPECT_EQ(l.items(), (V{1, 5, 2, 3, 4, 0}));
  l.Exchange(0, 5);
  EXPECT_EQ(l.items(), (V{0, 5, 2, 3, 4, 1}));
  l.Delete(1);
  EXPECT_EQ(l.items(), (V{0, 2, 3, 4, 1}));
  l.Put(2, 0);
  l.Pack(0);
  EXPECT_EQ(l.items(), (V{2, 4, 1}));
  EXPECT_EQ(l.First(), 2);
  EXPECT_EQ(l.Last(), 1);
}

// Each message names the offending value. Insert accepts an index up to the count, so 3 fails on
// two items; a capacity below the count or as large as 0x20000000 fails, Last on an empty list
// reports -1, and no failed call changes the items.
TEST(IntegerList, BadIndexCountAndCapacityNameTheValue) {
  TIntegerList l = listof({1, 2});
  EXPECT_EQ(listerror([&] { l.Get(2); }), "Listenindex \xFC" "berschreitet das Maximum (2)");
  EXPECT_EQ(listerror([&] { l.Put(-1, 0); }), "Listenindex \xFC" "berschreitet das Maximum (-1)");
  EXPECT_EQ(listerror([&] { l.Insert(3, 0); }), "Listenindex \xFC" "berschreitet das Maximum (3)");
  EXPECT_EQ(listerror([&] { l.Move(0, 2); }), "Listenindex \xFC" "berschreitet das Maximum (2)");
  EXPECT_EQ(listerror([&] { l.Move(5, 0); }), "Listenindex \xFC" "berschreitet das Maximum (5)");
  EXPECT_EQ(listerror([&] { l.Exchange(0, 7); }), "Listenindex \xFC" "berschreitet das Maximum (7)");
  EXPECT_EQ(listerror([&] { l.Delete(2); }), "Listenindex \xFC" "berschreitet das Maximum (2)");
  EXPECT_EQ(listerror([&] { l.SetCount(-1); }), "Zu viele Eintr\xE4" "ge in der Liste (-1)");
  EXPECT_EQ(listerror([&] { l.SetCapacity(1); }), "Kapazit\xE4" "t der Liste ist ersch\xF6" "pft (1)");
  EXPECT_EQ(listerror([&] { l.SetCapacity(0x20000000); }),
            "Kapazit\xE4" "t der Liste ist ersch\xF6" "pft (536870912)");
  EXPECT_EQ(listerror([] { TIntegerList().Last(); }), "Listenindex \xFC" "berschreitet das Maximum (-1)");
  EXPECT_EQ(l.items(), (V{1, 2}));
}

// Messages are converted to the game's code page: where 1251 lacks ü, ä or ö, they become u, a and
// o; the default code page is set again at the end for later tests.
TEST(IntegerList, MessagesAreInTheGamesCodePage) {
  ASSERT_TRUE(setgamecodepage(1251));
  TIntegerList l = listof({1, 2});
  EXPECT_EQ(listerror([&] { l.Get(2); }), "Listenindex uberschreitet das Maximum (2)");
  EXPECT_EQ(listerror([&] { l.SetCapacity(1); }), "Kapazitat der Liste ist erschopft (1)");
  ASSERT_TRUE(setgamecodepage(1250));  // which has the letters
  EXPECT_EQ(listerror([&] { l.SetCount(-1); }), "Zu viele Eintr\xE4" "ge in der Liste (-1)");
  ASSERT_TRUE(setgamecodepage(defaultcodepage));
}

// Minimum, Maximum, Range and Average throw on an empty list, both sums are 0, and both pops
// return the default passed in.
TEST(IntegerList, EmptyListStatistics) {
  const std::string empty = "Invalid method call (empty list)!";
  TIntegerList l;
  EXPECT_EQ(listerror([&] { l.Minimum(); }), empty);
  EXPECT_EQ(listerror([&] { l.Maximum(); }), empty);
  EXPECT_EQ(listerror([&] { l.Range(); }), empty);
  EXPECT_EQ(listerror([&] { l.Average(); }), empty);
  EXPECT_EQ(l.Sum(), 0);
  EXPECT_EQ(l.SumSqr(), 0);
  EXPECT_EQ(l.LifoPop(-7), -7);
  EXPECT_EQ(l.FifoPop(-8), -8);
}

// SumSqr is 16+4+81 = 101; Range of INT32_MIN and INT32_MAX is 4294967295, beyond 32 bits, so it
// is computed wider. LifoPop takes the last item, FifoPop the first, and a down-sorted list still
// finds its true minimum and maximum.
TEST(IntegerList, Statistics) {
  TIntegerList l = listof({4, -2, 9});
  EXPECT_EQ(l.Minimum(), -2);
  EXPECT_EQ(l.Maximum(), 9);
  EXPECT_EQ(l.Range(), 11);
  EXPECT_EQ(l.Sum(), 11);
  EXPECT_EQ(l.SumSqr(), 101);
  EXPECT_DOUBLE_EQ(static_cast<double>(l.Average()), 11.0 / 3);
  TIntegerList down = listof({4, -2, 9}, IntegerSortDownWithDup);
  EXPECT_EQ(down.Minimum(), -2);
  EXPECT_EQ(down.Maximum(), 9);
  TIntegerList wide = listof({INT32_MIN, INT32_MAX});
  EXPECT_EQ(wide.Range(), 4294967295LL);
  EXPECT_EQ(wide.LifoPop(0), INT32_MAX);
  EXPECT_EQ(listof({3, 4}).FifoPop(0), 3);
}

// Capacity grows in steps, 12 after nine adds and 76 after 65; past 64 a quarter is added, 76 + 19
// = 95. Clear releases the storage, bringing capacity back to 0.
TEST(IntegerList, GrowthSteps) {
  TIntegerList l;
  for (int i = 0; i < 9; ++i) l.Add(i);
  EXPECT_EQ(l.Capacity(), 12);
  for (int i = 9; i < 65; ++i) l.Add(i);
  EXPECT_EQ(l.Capacity(), 76);
  for (int i = 65; i < 77; ++i) l.Add(i);
  EXPECT_EQ(l.Capacity(), 95);  // a quarter more above 64
  l.Clear();
  EXPECT_EQ(l.Count(), 0);
  EXPECT_EQ(l.Capacity(), 0);
}

// The deleted 7 does not come back: SetCount(4) writes 0 into both new places, and shrinking to 1
// cuts the tail.
TEST(IntegerList, SetCountFillsNewItemsWithZero) {
  TIntegerList l = listof({5, 6, 7});
  l.Delete(2);
  l.SetCount(4);
  EXPECT_EQ(l.items(), (V{5, 6, 0, 0}));
  l.SetCount(1);
  EXPECT_EQ(l.items(), (V{5}));
}

// SortDown on a sorted list drops its type to IntegerSortNone, while Sort with a comparator keeps
// the type even though b - a orders 3, 2, 1 downwards. The 500 values of (i*7919)%1009-500, from
// -500 to 508, check that a larger sort keeps every item.
TEST(IntegerList, SortKeepsOrSetsTheType) {
  TIntegerList l = listof({3, 1, 2});
  l.SortDown();
  EXPECT_EQ(l.items(), (V{3, 2, 1}));
  TIntegerList sorted = listof({3, 1, 2}, IntegerSortUpWithDup);
  sorted.SortDown();
  EXPECT_EQ(sorted.SortType(), IntegerSortNone);
  sorted.SetSortType(IntegerSortUpWithDup);
  sorted.Sort([](std::int32_t a, std::int32_t b) { return b - a; });
  EXPECT_EQ(sorted.items(), (V{3, 2, 1}));
  EXPECT_EQ(sorted.SortType(), IntegerSortUpWithDup);

  TIntegerList many;
  for (int i = 0; i < 500; ++i) many.Add((i * 7919) % 1009 - 500);
  many.SortUp();
  V items = many.items();
  EXPECT_TRUE(std::is_sorted(items.begin(), items.end()));
  EXPECT_EQ(items.size(), 500u);
}

// With true the destination keeps its own type and applies it, so 7, 9, 7 becomes 9, 7 under
// IntegerSortDownNoDup; with false the items come over as they are, with the source's type.
TEST(IntegerList, CopyFromKeepsOrAppliesTheOwnType) {
  TIntegerList source = listof({7, 9, 7});
  TIntegerList dest = listof({1}, IntegerSortDownNoDup);
  dest.CopyFrom(source, true);
  EXPECT_EQ(dest.items(), (V{9, 7}));
  EXPECT_EQ(dest.SortType(), IntegerSortDownNoDup);
  source.CopyTo(dest, false);
  EXPECT_EQ(dest.items(), (V{7, 9, 7}));
  EXPECT_EQ(dest.SortType(), IntegerSortNone);
}

// The stream holds a 4-byte count, a 4-byte sort type and then 4 bytes per item, all
// little-endian; -2 under IntegerSortDownWithDup is count 1, type 3, then FE FF FF FF. Loading
// with true keeps the list's own type and sorts by it, 7, 9 becoming 9, 7; with false the stream's
// order and type are taken.
TEST(IntegerList, StreamFormat) {
  std::ostringstream out;
  listof({7, 9}).SaveToStream(out);
  const std::string bytes("\x02\0\0\0\0\0\0\0\x07\0\0\0\x09\0\0\0", 16);
  EXPECT_EQ(out.str(), bytes);

  TIntegerList kept = listof({1}, IntegerSortDownNoDup);
  std::istringstream in(bytes);
  kept.LoadFromStream(in, true);
  EXPECT_EQ(kept.items(), (V{9, 7}));
  EXPECT_EQ(kept.SortType(), IntegerSortDownNoDup);

  TIntegerList taken = listof({1}, IntegerSortDownNoDup);
  std::istringstream again(bytes);
  taken.LoadFromStream(again, false);
  EXPECT_EQ(taken.items(), (V{7, 9}));
  EXPECT_EQ(taken.SortType(), IntegerSortNone);

  std::ostringstream neg;
  listof({-2}, IntegerSortDownWithDup).SaveToStream(neg);
  EXPECT_EQ(neg.str(), std::string("\x01\0\0\0\x03\0\0\0\xFE\xFF\xFF\xFF", 12));
}

// Each damaged stream throws before the list changes: items cut short, a count past the limit,
// sort type 5, which does not exist, and a header of two bytes.
TEST(IntegerList, DamagedStreamLeavesTheListAsItWas) {
  const std::string damaged[] = {
      std::string("\x03\0\0\0\0\0\0\0\x07\0\0\0", 12),          // two items missing
      std::string("\xFF\xFF\xFF\x7F\0\0\0\0", 8),               // count beyond the limit
      std::string("\x01\0\0\0\x05\0\0\0\x07\0\0\0", 12),        // no such sort type
      std::string("\x01\0", 2),                                 // header cut short
  };
  for (const auto& bytes : damaged) {
    TIntegerList l = listof({4, 5});
    std::istringstream in(bytes);
    EXPECT_ANY_THROW(l.LoadFromStream(in, false));
    EXPECT_EQ(l.items(), (V{4, 5}));
  }
}

// A second save replaces the file and only counts.bin remains, so no temporary is left; a missing
// file or folder throws InOutError.
TEST(IntegerList, FilesRoundTripAndLeaveNoTemporary) {
  ScratchFolder dir;
  listof({3, 1, 2}, IntegerSortUpNoDup).SaveToFile(dir.file("counts.bin"));
  listof({8}).SaveToFile(dir.file("counts.bin"));  // replaces the first
  TIntegerList l;
  l.LoadFromFile(dir.file("counts.bin"), false);
  EXPECT_EQ(l.items(), (V{8}));
  EXPECT_EQ(dir.names(), std::set<std::string>{"counts.bin"});
  EXPECT_THROW(l.LoadFromFile(dir.file("missing.bin"), false), InOutError);
  EXPECT_THROW(l.SaveToFile(dir.file("no/such/folder.bin")), InOutError);
}

// Lines are appended after existing ones as Items[i] = value; with true the target is cleared
// first, and a given formatter writes each line, 0+10 and 1+20 here; a null target is accepted.
TEST(IntegerList, ShowList) {
  TIntegerList l = listof({10, 20});
  StringList lines{"old"};
  l.ShowList(&lines, nullptr, false);
  EXPECT_EQ(lines, (StringList{"old", "Items[0] = 10", "Items[1] = 20"}));
  l.ShowList(&lines, [](int i, std::int32_t v) { return std::to_string(i + v); }, true);
  EXPECT_EQ(lines, (StringList{"10", "21"}));
  l.ShowList(nullptr, nullptr, true);
}
