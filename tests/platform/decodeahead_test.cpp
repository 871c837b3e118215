// Images added while a decode-ahead batch lives come out as they do without
// one: the same pixels, the same messages, in the caller's order.
#include "platform/decodeahead.h"

#include <gtest/gtest.h>

#include "platform/imagelist.h"
#include "support/programs.h"
#include "support/scratchfolder.h"

namespace qv {
namespace {

using test::readfile;
using test::run;
using test::ScratchFolder;
using test::writefile;

struct Added {
  int id;
  std::string error;
  int width;
  PixelBytes pixels;
};

Added add(ImageList& list, const std::string& file) {
  Added a;
  a.id = list.addfromfile(file, "key", false, a.error);
  const ImageListEntry* e = list.item(a.id);
  a.width = e ? e->image.width : 0;
  if (e) a.pixels = e->image.pixels;
  return a;
}

TEST(DecodeAhead, AddsWhatThePlainPathAdds) {
  ScratchFolder dir;
  ASSERT_TRUE(run("convert -size 5x3 xc:red -alpha on -fill none -draw 'color 0,0 point' PNG32:'" + dir.file("a.png") +
                  "'"));
  ASSERT_TRUE(run("convert -size 7x2 xc:blue JPEG:'" + dir.file("b.jpg") + "'"));
  ASSERT_TRUE(run("convert -size 4x4 xc:green BMP3:'" + dir.file("c.bmp") + "'"));
  const std::string png = readfile(dir.file("a.png"));
  writefile(dir.file("half.png"), png.substr(0, png.size() / 2));
  std::string badcrc = png;
  const std::size_t data = badcrc.find("IDAT") + 6;  // inside the compressed pixels
  badcrc[data] = static_cast<char>(badcrc[data] ^ 0x55);
  writefile(dir.file("crc.png"), badcrc);
  writefile(dir.file("empty.png"), "");
  // Taken twice, missing, of a format left to the main thread, damaged.
  const std::vector<std::string> order = {dir.file("a.png"),    dir.file("half.png"), dir.file("b.jpg"),
                                          dir.file("a.png"),    dir.file("c.bmp"),    dir.file("absent.png"),
                                          dir.file("crc.png"), dir.file("empty.png")};
  ImageList plain, ahead;
  std::vector<Added> expected;
  for (const std::string& f : order) expected.push_back(add(plain, f));
  {
    const DecodeAhead batch(order);
    for (std::size_t i = 0; i < order.size(); ++i) {
      const Added got = add(ahead, order[i]);
      SCOPED_TRACE(order[i]);
      EXPECT_EQ(got.id, expected[i].id);
      EXPECT_EQ(got.error, expected[i].error);
      EXPECT_EQ(got.width, expected[i].width);
      EXPECT_EQ(got.pixels, expected[i].pixels);
    }
  }
  EXPECT_EQ(expected[0].error, "");
  EXPECT_NE(expected[1].error, "");
  EXPECT_NE(expected[6].error, "") << "a damaged checksum is still reported";
}

// Files taken before a worker started them are decoded by the caller: taken
// from the back of a long batch, the race between both sides gives the same.
TEST(DecodeAhead, FilesTakenBeforeTheirTurnComeOutTheSame) {
  ScratchFolder dir;
  ASSERT_TRUE(run("convert -size 300x200 plasma:fractal -alpha on PNG32:'" + dir.file("a.png") + "'"));
  const std::string png = readfile(dir.file("a.png"));
  std::vector<std::string> files;
  for (int i = 0; i < 48; ++i) {
    files.push_back(dir.file("f" + std::to_string(i) + ".png"));
    writefile(files.back(), i % 8 == 7 ? png.substr(0, png.size() / 3) : png);
  }
  ImageList plain, ahead;
  std::vector<Added> expected;
  for (auto f = files.rbegin(); f != files.rend(); ++f) expected.push_back(add(plain, *f));
  const DecodeAhead batch(files);
  std::size_t i = 0;
  for (auto f = files.rbegin(); f != files.rend(); ++f, ++i) {
    const Added got = add(ahead, *f);
    SCOPED_TRACE(*f);
    EXPECT_EQ(got.error, expected[i].error);
    EXPECT_EQ(got.pixels, expected[i].pixels);
  }
  EXPECT_NE(expected[0].error, "") << "the truncated files are reported";
}

TEST(DecodeAhead, WhatIsNotTakenIsDroppedWithTheBatch) {
  ScratchFolder dir;
  ASSERT_TRUE(run("convert -size 2x2 xc:red PNG32:'" + dir.file("a.png") + "'"));
  { const DecodeAhead batch({dir.file("a.png")}); }
  // The file changes after the batch: the image list reads it afresh.
  ASSERT_TRUE(run("convert -size 3x1 xc:red PNG32:'" + dir.file("a.png") + "'"));
  ImageList list;
  EXPECT_EQ(add(list, dir.file("a.png")).width, 3);
}

TEST(DecodeAhead, BytesDecodedEarlyAreTakenOnceByAFileHoldingThem) {
  ScratchFolder dir;
  ASSERT_TRUE(run("convert -size 5x3 xc:red -alpha on -fill none -draw 'color 0,0 point' PNG32:'" + dir.file("a.png") +
                  "'"));
  ASSERT_TRUE(run("convert -size 6x2 xc:blue PNG32:'" + dir.file("other.png") + "'"));
  const std::string png = readfile(dir.file("a.png"));
  std::string badcrc = png;
  badcrc[badcrc.find("IDAT") + 6] ^= 0x55;
  writefile(dir.file("crc.png"), badcrc);
  writefile(dir.file("copy.png"), png);
  auto bytes = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  // The same pixels and messages as the plain path: the first file of the
  // bytes takes the early image, the second decodes its own; other bytes
  // (other.png) and damaged ones (crc.png, with the file's name) as usual.
  const std::vector<std::string> order = {dir.file("a.png"), dir.file("copy.png"), dir.file("other.png"), dir.file("crc.png")};
  ImageList plain, early;
  std::vector<Added> expected;
  for (const std::string& f : order) expected.push_back(add(plain, f));
  predecode(bytes(png));
  predecode(bytes(badcrc));
  predecode(bytes("not an image"));
  {
    const DecodeAhead batch(order);
    for (std::size_t i = 0; i < order.size(); ++i) {
      const Added got = add(early, order[i]);
      SCOPED_TRACE(order[i]);
      EXPECT_EQ(got.error, expected[i].error);
      EXPECT_EQ(got.width, expected[i].width);
      EXPECT_EQ(got.pixels, expected[i].pixels);
    }
  }
  EXPECT_NE(expected[3].error.find("crc.png: "), std::string::npos) << expected[3].error;
  // Dropped bytes are decoded afresh.
  predecode(bytes(png));
  droppredecoded();
  const DecodeAhead batch({dir.file("a.png")});
  EXPECT_EQ(add(early, dir.file("a.png")).pixels, expected[0].pixels);
}

}  // namespace
}  // namespace qv
