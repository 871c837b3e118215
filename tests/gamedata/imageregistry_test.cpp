// Registering images in the image table and finding them by key.
#include "gamedata/imageregistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "gamedata/mainvars.h"
#include "platform/imagelist.h"
#include "platform/quads.h"
#include "support/scratchfolder.h"

using namespace qv;
using qv::test::ScratchFolder;

namespace {

// A w x h binary PNM: the smallest image file SDL_image reads.
std::string pnm(int w, int h) {
  // A P6 header with width, height and the maximum 255, then three bytes per pixel, all the same
  // grey value.
  return "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n" +
         std::string(static_cast<std::size_t>(w * h * 3), '\x7f');
}

// True when any console line contains the text, so a check does not depend on where the message
// falls.
bool logged(const std::string& text) {
  for (const std::string& line : mv.konsole.liste)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

class ImageTable : public ::testing::Test {
 protected:
  // The image list is cleared as well as the main variables, so ids and counts start fresh;
  // catalogue entry 3 names door with ending png, and mv.temppath points findimage at the scratch
  // folder.
  void SetUp() override {
    resetmainvars();
    imagelist().clear();
    mv.temppath = work.path();
    mv.imagepool.name[3] = "door";
    mv.imagepool.endung[3] = "png";
  }
  ScratchFolder work;
};

// A slot counts as used when its id is not -1; slot 1 is marked used so the add must take slot 2.
// Width and height come from the file, and the image list entry is stored under the key with
// mipmaps on.
TEST_F(ImageTable, AddImageTakesTheFirstFreeSlotAndItsSize) {
  work.write("door.png", pnm(5, 7));
  mv.imagetable[1].id = 40;  // in use
  const int slot = addimage("roo_door", work.file("door.png"));
  ASSERT_EQ(slot, 2);
  const Rimg& img = mv.imagetable[2];
  EXPECT_EQ(img.name, "roo_door");
  EXPECT_EQ(img.width, 5);
  EXPECT_EQ(img.height, 7);
  ASSERT_NE(imagelist().item(img.id), nullptr);
  EXPECT_EQ(imagelist().item(img.id)->name, "roo_door");
  EXPECT_TRUE(imagelist().item(img.id)->mipmaps);
  // The same key again takes a second slot; the lookup finds the first.
  EXPECT_EQ(addimage("roo_door", work.file("door.png")), 3);
  EXPECT_EQ(findimage("roo", "door", false), 2);
}

// A file that fails to load returns -1, leaves slot 1 with id -1 and no name, adds nothing to the
// image list and logs the file name with the reason.
TEST_F(ImageTable, UnloadableFileLeavesTheSlotFree) {
  work.write("broken.png", "\x89PNG\r\n\x1a\nnot really");
  EXPECT_EQ(addimage("roo_broken", work.file("broken.png")), -1);
  EXPECT_EQ(mv.imagetable[1].id, -1);
  EXPECT_EQ(mv.imagetable[1].name, "");
  EXPECT_EQ(imagelist().count(), 0);
  EXPECT_TRUE(logged("broken.png: damaged or unsupported PNG image"));
}

// With every slot from 1 to hi marked used, both the free-slot search and the add return -1; entry
// -1 still reads as free, so the failed add wrote nothing there, and the key is logged.
TEST_F(ImageTable, FullTableLoadsNothingAndSaysSo) {
  for (long i = 1; i <= mv.imagetable.hi; ++i) mv.imagetable[i].id = 0;
  work.write("door.png", pnm(2, 2));
  EXPECT_EQ(freeimgslot(), -1);
  EXPECT_EQ(addimage("roo_door", work.file("door.png")), -1);
  EXPECT_EQ(imagelist().count(), 0);
  EXPECT_EQ(mv.imagetable[-1].id, -1);
  EXPECT_TRUE(logged("Image table full: roo_door"));
}

// findimage builds the key as category_name from the caller's spelling, roo_Door here. With the
// load flag it reads only catalogue names, matching both the catalogue and the file on disk
// regardless of case; a slot already holding the key is returned instead of a new one, and the
// same name under another category gets its own slot.
TEST_F(ImageTable, FindImageRegistersOnlyCatalogueFilesFromTheWorkFolder) {
  work.write("DOOR.PNG", pnm(3, 3));  // the file system's case does not matter
  work.write("extra.png", pnm(3, 3));
  EXPECT_EQ(findimage("roo", "", true), -1);
  EXPECT_EQ(findimage("roo", "door", false), -1) << "no load: the disk is never read";
  EXPECT_EQ(findimage("roo", "extra", true), -1) << "not in the catalogue";
  EXPECT_EQ(findimage("roo", "Door", true), 1);
  EXPECT_EQ(mv.imagetable[1].name, "roo_Door");
  EXPECT_EQ(findimage("roo", "Door", true), 1) << "registered once";
  EXPECT_EQ(findimage("cha3", "Door", true), 2) << "one key per category";
}

// The table is sparse and stored() tells whether a slot has storage. A lookup returns the lowest
// slot holding the key, 9000 before 15100, and free slots are judged by id, so slot 1, named but
// with id -1, counts as free.
TEST_F(ImageTable, LookupsFindTheFirstSlotOfAKeyAnywhereWithoutStoringTheRest) {
  const auto& table = std::as_const(mv.imagetable);
  mv.imagetable[15100].name = "roo_door";
  EXPECT_EQ(findimage("roo", "door", false), 15100);
  mv.imagetable[9000].name = "roo_door";
  EXPECT_EQ(findimage("roo", "door", true), 9000) << "the first slot wins";
  mv.imagetable[1].name = "roo_other";
  mv.imagetable[2].name = "roo_door";
  EXPECT_EQ(findimage("roo", "door", false), 2);
  EXPECT_EQ(findimage("roo", "absent", false), -1);
  EXPECT_EQ(freeimgslot(), 1);
  EXPECT_FALSE(table.stored(5000)) << "lookups add no storage";
  EXPECT_FALSE(table.stored(12000));
}

// A failed load is not remembered: once the file exists, the same lookup registers it in slot 1.
TEST_F(ImageTable, FailedLookupIsRetriedLater) {
  EXPECT_EQ(findimage("ite", "door", true), -1);
  work.write("door.png", pnm(1, 1));
  EXPECT_EQ(findimage("ite", "door", true), 1);
}

// mv.temppath moves to sub so ../outer would reach a real file; catalogue names or endings holding
// a separator or .. are refused and nothing is loaded.
TEST_F(ImageTable, CatalogueNamesThatLeaveTheFolderAreNotInTheCatalogue) {
  std::filesystem::create_directories(work.file("sub"));
  work.write("sub/inner.png", pnm(1, 1));
  work.write("outer.png", pnm(1, 1));
  struct Case {
    const char* name;
    const char* endung;
  } cases[] = {{"../outer", "png"}, {"sub/inner", "png"}, {"sub\\inner", "png"}, {"x", "png/../../outer.png"}};
  mv.temppath = work.file("sub");
  for (const Case& c : cases) {
    mv.imagepool.name[7] = c.name;
    mv.imagepool.endung[7] = c.endung;
    EXPECT_EQ(findimage("roo", c.name, true), -1) << c.name;
  }
  EXPECT_EQ(imagelist().count(), 0);
}

// mirrorquad and boundsquad take left, top, width and height, 10, 20, 30, 40 spanning x 10 to 40
// and y 20 to 60; boundsquad lists corners clockwise from top left, mirrorquad swaps left and
// right, and rectquad takes two opposite corners, 1, 2 and 3, 4.
TEST(Quads, CornersInDrawingOrder) {
  auto corners = [](const TPoint4& q) {
    std::vector<float> v;
    for (const TPoint2& p : q) v.insert(v.end(), {p.x, p.y});
    return v;
  };
  EXPECT_EQ(corners(mirrorquad(10, 20, 30, 40)), (std::vector<float>{40, 20, 10, 20, 10, 60, 40, 60}));
  EXPECT_EQ(corners(boundsquad(10, 20, 30, 40)), (std::vector<float>{10, 20, 40, 20, 40, 60, 10, 60}));
  EXPECT_EQ(corners(rectquad(1, 2, 3, 4)), (std::vector<float>{1, 2, 3, 2, 3, 4, 1, 4}));
}

}  // namespace
