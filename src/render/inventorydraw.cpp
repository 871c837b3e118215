// Inventory grids: entries fill the grid row by row from the scroll position.
#include "render/inventorydraw.h"

#include <algorithm>

#include "gamedata/drawmath.h"
#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/numbers.h"
#include "platform/canvas.h"
#include "platform/quads.h"
#include "render/drawdevice.h"
#include "render/fonttext.h"
#include "render/frameimage.h"
#include "render/imagedraw.h"

namespace qv {

namespace {

// names stays null when no list is found, and drawinventory then draws nothing. counts is the list
// of counts matching names entry by entry, and scroll is the first entry shown.
struct Inventory {
  const StringList* names = nullptr;
  long scroll = 0;
  const TIntegerList* counts = nullptr;
};

Inventory selectinventory(std::string_view charname) {
  Inventory inv;
  const int n = mv.inventorynum;
  // An inventorynum outside 1..5 returns the empty Inventory.
  if (n < 1 || n > 5) return inv;
  // The literal string "none", with its quotes, selects the lists that belong to no character,
  // indexed by n.
  if (charname == "\"none\"") {
    inv = {&mv.inventories[n], mv.inventoryscroll[n], &mv.inventorycounts[n]};
    return inv;
  }
  // The first room character in slots 1..127 whose instance equals charname wins. Empty instances
  // are skipped, so an empty charname matches nobody.
  for (int slot = 1; slot <= 127; ++slot) {
    const Rroomchar& rc = mv.roomchars[slot];
    if (!rc.instance.empty() && rc.instance == charname) {
      inv = {&rc.inventory[n], rc.inventory_pos[n], &rc.inventorycount[n]};
      return inv;
    }
  }
  return inv;
}

RItem* findinventoryitem(const std::string& name) {
  const int i = itemnamed(name, Unnamed::matched);
  return i == -1 ? nullptr : &mv.gameitems[i];
}

}  // namespace

const Rimg* itemimage(const RItem& item) {
  // The state must be 1..10 and the frame 1..25 before any indexing is done. Index [1] of the
  // frame entry holds the image name.
  if (!item.frame.allocated() || item.zustand < 1 || item.zustand > 10) return nullptr;
  const int pos = item.ani_pos[item.zustand];
  if (pos < 1 || pos > 25) return nullptr;
  return imageslot(findimagecached("ite", item.frame.get()[item.zustand][pos][1]));
}

void drawinventory(std::string_view charname, int room, int barheight, int baroffset,
                   std::uint32_t colour, int alpha, int offsetx, int offsety) {
  if (!mv.rooms.valid(room)) return;
  const Inventory inv = selectinventory(charname);
  if (!inv.names) return;
  const Rroom& r = mv.rooms[room];
  // The cell size is the stored width or height times 50, rounded, so 0.64 gives 32 pixels.
  const int cw = roundpx(r.itemwidth / 0.02), ch = roundpx(r.itemheight / 0.02);
  const int gap = r.itemspacing;
  const long cols = r.itemmap.right, rows = r.itemmap.bottom;
  const long size = static_cast<long>(inv.names->size());
  double top = r.itemmap.top + offsety + 5 - r.position.y;
  // The task bar's grid is moved down to the bottom of the screen, by screenheight - barheight +
  // baroffset.
  if (room == mv.taskbarroom) top += mv.screenheight - barheight + baroffset;
  const double left = r.itemmap.left + offsetx + 30 - r.position.x + r.wx;

  // Entry p = scroll + cols x (row - 1) + col - 1 grows with both, so the walk
  // stops at the end of the list however large the grid claims to be.
  for (long c = 1; c <= cols && inv.scroll + c - 1 <= size; ++c) {
    const long first = inv.scroll + c - 1;  // the entry in row 1
    // When scroll is below 1, first can be 0 or less, and the rows whose entries would fall before
    // entry 1 are skipped. With scroll -4, cols 3 and c 1: first is -4, firstrow is (1 + 4 + 2) /
    // 3 + 1 = 3, and p is -4 + 3 × 2 = 2.
    const long firstrow = first >= 1 ? 1 : (1 - first + cols - 1) / cols + 1;
    for (long rw = firstrow; rw <= rows; ++rw) {
      const long p = first + cols * (rw - 1);
      // p only grows as rw grows, so every later row in this column is past the end too.
      if (p > size) break;
      RItem* item = findinventoryitem((*inv.names)[static_cast<std::size_t>(p - 1)]);
      // A name that matches no item leaves its cell empty, but it still takes up that cell.
      if (!item) continue;
      const double x0 = left + static_cast<double>(c - 1) * (gap + cw);
      const double y0 = top + static_cast<double>(rw - 1) * (gap + ch);
      if (const Rimg* image = itemimage(*item))
        drawimage(*image, rectquad(x0, y0, x0 + cw, y0 + ch), colour, beNormal);
      // The counts list may be shorter than the names, so p - 1 is checked against it. Only counts
      // of 2 or more are shown, right-aligned in the cell and 2 pixels above it.
      if (mv.itemcountshown && p - 1 < inv.counts->Count()) {
        const int count = inv.counts->Get(static_cast<int>(p - 1));
        if (count >= 2) {
          const std::string text = inttostr(count);
          drawtext(drawcanvas(), text, static_cast<TColor>(mv.infocolor), systemfontnumber,
                   x0 + cw - textwidth(text, systemfontnumber), y0 - 2, alpha, 0);
        }
      }
    }
  }
}

}  // namespace qv
