// The image decoder on files ImageMagick writes at test time, each under a name
// whose extension lies about its content.
#include "platform/image.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/programs.h"
#include "support/scratchfolder.h"

namespace qv {
namespace {

using test::readfile;
using test::run;
using test::ScratchFolder;
using test::writefile;

std::vector<std::uint8_t> bytesof(const std::string& s) { return {s.begin(), s.end()}; }

struct Format {
  const char* writer;   // ImageMagick's output format
  const char* name;     // what imageformat() says
  int tolerance;        // lossy formats drift from the colours drawn
  bool alpha;           // transparency survives
};

const Format formats[] = {
    {"PNG32", "PNG", 0, true},  {"JPEG", "JPEG", 48, false},     {"BMP3", "BMP", 0, false},
    {"GIF", "GIF", 0, true},    {"TGA", "TGA", 0, true},          {"TIFF", "TIFF", 0, true},
    {"PCX", "PCX", 0, false},   {"XPM", "XPM", 0, true},         {"PPM", "PNM", 0, false},
    {"PGM", "PNM", 0, false},   {"JP2", "JPEG 2000", 8, false},  {"J2K", "JPEG 2000", 8, false},
};

class ImageFiles : public ::testing::Test {
 protected:
  // A 6 x 4 image of 8-bit channels: red left half, blue right half; one corner
  // pixel is transparent where the format keeps alpha.
  std::string make(const Format& f, bool withalpha) {
    const std::string path = dir.file(std::string("picture-") + f.writer + ".png");
    const std::string draw = withalpha ? " -alpha on -fill none -draw 'color 0,0 point'" : "";
    const bool ok = run("convert -size 3x4 xc:red -size 3x4 xc:blue +append -depth 8" + draw + " " + f.writer +
                        ":'" + path + "'");
    EXPECT_TRUE(ok) << "convert cannot write " << f.writer;
    return path;
  }
  ScratchFolder dir;
};

void expectcolour(const Image& im, int x, int y, int r, int g, int b, int tolerance, const char* what) {
  const std::uint8_t* p = &im.pixels[(static_cast<std::size_t>(y) * im.width + x) * 4];
  EXPECT_NEAR(p[0], r, tolerance) << what << " red at " << x << "," << y;
  EXPECT_NEAR(p[1], g, tolerance) << what << " green at " << x << "," << y;
  EXPECT_NEAR(p[2], b, tolerance) << what << " blue at " << x << "," << y;
}

TEST_F(ImageFiles, EveryFormatDecodesByContent) {
  for (const Format& f : formats) {
    const bool grey = std::string(f.writer) == "PGM";
    const std::string path = make(f, f.alpha);
    const std::string content = readfile(path);
    EXPECT_EQ(imageformat(bytesof(content)), f.name) << f.writer;
    std::string error;
    std::optional<Image> im = loadimage(path, error);
    ASSERT_TRUE(im) << f.writer << ": " << error;
    ASSERT_EQ(im->width, 6) << f.writer;
    ASSERT_EQ(im->height, 4) << f.writer;
    ASSERT_EQ(im->pixels.size(), 6u * 4u * 4u);
    if (grey) {
      // red and blue as ImageMagick's luma: about 54 and 18
      expectcolour(*im, 1, 2, 54, 54, 54, 8, f.writer);
      expectcolour(*im, 4, 2, 18, 18, 18, 8, f.writer);
    } else {
      expectcolour(*im, 1, 2, 255, 0, 0, f.tolerance, f.writer);
      expectcolour(*im, 4, 2, 0, 0, 255, f.tolerance, f.writer);
    }
    // Counted, not placed: ImageMagick and SDL_image disagree on TGA's row order.
    int transparent = 0, opaque = 0;
    for (std::size_t i = 3; i < im->pixels.size(); i += 4) {
      transparent += im->pixels[i] == 0;
      opaque += im->pixels[i] == 255;
    }
    EXPECT_EQ(transparent, f.alpha ? 1 : 0) << f.writer;
    EXPECT_EQ(transparent + opaque, 24) << f.writer;
  }
}

TEST_F(ImageFiles, DamagedAndForeignContentGiveClearMessages) {
  std::string error;
  const std::string png = readfile(make(formats[0], false));
  writefile(dir.file("half.png"), png.substr(0, png.size() / 2));
  EXPECT_FALSE(loadimage(dir.file("half.png"), error));
  EXPECT_NE(error.find("half.png: damaged or unsupported PNG image"), std::string::npos) << error;

  const std::string jp2 = readfile(make(formats[10], false));
  for (std::size_t cut : {std::size_t{20}, std::size_t{90}, jp2.size() / 2}) {
    EXPECT_FALSE(decodeimage(bytesof(jp2.substr(0, cut)), error)) << "cut at " << cut;
    EXPECT_NE(error.find("JPEG 2000"), std::string::npos) << error;
  }

  struct Foreign {
    const char* writer;
    const char* said;
  } foreign[] = {{"DDS", "DDS images are not supported"}, {"PSD", "PSD images are not supported"},
                 {"MNG", "MNG images are not supported"}};
  for (const Foreign& f : foreign) {
    const std::string path = dir.file(std::string("foreign.") + f.writer);
    ASSERT_TRUE(run(std::string("convert -size 4x4 xc:red ") + f.writer + ":'" + path + "'"));
    EXPECT_FALSE(loadimage(path, error));
    EXPECT_NE(error.find(f.said), std::string::npos) << error;
  }

  EXPECT_FALSE(decodeimage(bytesof("just some text, not an image at all"), error));
  EXPECT_EQ(error, "not an image in a format the player reads");
  EXPECT_FALSE(decodeimage({}, error));
  EXPECT_FALSE(loadimage(dir.file("absent.png"), error));
  EXPECT_NE(error.find("absent.png"), std::string::npos);
}

// Damaged files of the kinds that sent SDL_image's loaders into an endless loop,
// a null pointer or a bad free: each one returns, with a picture or a message.
TEST_F(ImageFiles, DamagedFilesNeverHangOrCrash) {
  std::string png = readfile(make(formats[0], false));
  const struct {
    const char* name;
    std::string content;
  } damaged[] = {
      // the chunk after the header claims a gigabyte
      {"PNG", png.replace(33, 4, std::string("\x40\x00\x00\x00", 4))},
      // a pixel whose character no colour defines
      {"XPM", "/* XPM */\nstatic char *x[] = {\n\"3 1 1 1\",\n\"a c #FF0000\",\n\"a\xEB" "a\"\n};\n"},
      // bytes of the colour table and of the compressed data garbled
      {"GIF", std::string("\x47\x49\x46\x38\x39\x61\x11\x00\x0D\x00\xF3\x00\x00\x7F\x00\x7F\xBF\x00\x3F\xFF\x00\x00\xE9\x00"
                          "\x15\xD4\x00\x2A\xAA\x00\x55\x94\x00\x6A\x3F\x00\xBF\x6A\x00\x94\x55\x00\xAA\x2A\x00\xD4\x15\x00"
                          "\xE9\x00\x00\xFF\x26\x00\x00\x00\x00\x00\x00\x00\x00\x21\xF9\x04\x00\x00\x00\x00\x00\x2C\x00\x00"
                          "\x00\x00\x11\x00\x0D\x00\x00\x04\x3E\x50\xC8\x49\xAB\x1C\x38\xEB\x8D\x89\xFF\x60\xE8\x05\x64\x69"
                          "\x9E\x64\xA1\xAE\x6C\xAB\x1A\x70\x2C\xCF\x30\x60\xDF\x78\x6E\x23\x7C\xEF\xFF\xBC\x84\xC2\x48\x2C"
                          "\x0A\x0F\xC8\xA4\x72\x89\x54\x38\x8C\xD0\xA8\x73\x41\xAD\x5A\xAF\x54\x86\x76\xCB\xED\x6A\x23\x00"
                          "\x3B", 145)},
  };
  for (const auto& d : damaged) {
    EXPECT_EQ(imageformat(bytesof(d.content)), d.name);
    std::string error;
    std::optional<Image> im = decodeimage(bytesof(d.content), error);
    if (im)
      EXPECT_EQ(im->pixels.size(), static_cast<std::size_t>(im->width) * im->height * 4) << d.name;
    else
      EXPECT_EQ(error.rfind(std::string("damaged or unsupported ") + d.name + " image (", 0), 0u) << error;
  }
}

TEST_F(ImageFiles, CmykJpegKeepsItsColours) {
  const std::string path = dir.file("cmyk.jpg");
  ASSERT_TRUE(run("convert -size 3x4 xc:red -size 3x4 xc:blue +append -colorspace CMYK JPEG:'" + path + "'"));
  std::string error;
  std::optional<Image> im = loadimage(path, error);
  ASSERT_TRUE(im) << error;
  expectcolour(*im, 1, 2, 255, 0, 0, 48, "CMYK JPEG");
  expectcolour(*im, 4, 2, 0, 0, 255, 48, "CMYK JPEG");
  for (std::size_t i = 3; i < im->pixels.size(); i += 4) EXPECT_EQ(im->pixels[i], 255);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// Headers that claim huge sizes are refused before any pixel buffer is made; the
// pixel limit also holds for every format the header probe does not read.
TEST_F(ImageFiles, HugeImagesAreRefusedByThePixelLimit) {
  // PNG headers that say 30000 x 30000 and 2^32-1 x 2^32-1 (the rest of the
  // file is missing).
  std::string error;
  for (const std::string& side : {std::string("\0\0\x75\x30", 4), std::string("\xFF\xFF\xFF\xFF")}) {
    const std::string png = std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16) + side + side +
                            std::string("\x08\x06\0\0\0\0\0\0\0", 9);
    EXPECT_FALSE(decodeimage(bytesof(png), error));
    EXPECT_NE(error.find("larger than 16384 pixels a side"), std::string::npos) << error;
  }

  const std::int64_t saved = maxpixels();
  setmaxpixels(23);  // the 6 x 4 test images have 24
  for (const Format& f : formats) {
    SCOPED_TRACE(f.writer);
    const auto bytes = readfile(make(f, false));
    EXPECT_FALSE(decodeimage(bytesof(bytes), error));
    EXPECT_NE(error.find("more than 23 pixels (the limit)"), std::string::npos) << error;
  }
  setmaxpixels(24);
  EXPECT_TRUE(decodeimage(bytesof(readfile(make(formats[0], false))), error)) << error;

  // 22 bytes of GIF whose screen claims 8224 x 3442: within the default limit
  // the decoder zero-fills a frame of 113 MB for it; past a smaller limit the
  // header alone refuses it.
  const std::string gif("GIF87a  r\r\n\x87\n\xFF\xFF\0\x0CjP  \x89", 22);
  setmaxpixels(std::int64_t{1} << 20);
  EXPECT_FALSE(decodeimage(bytesof(gif), error));
  EXPECT_NE(error.find("more than 1048576 pixels (the limit)"), std::string::npos) << error;
  setmaxpixels(saved);
}

}  // namespace
}  // namespace qv
