// The image decoder on files ImageMagick writes at test time, each under a name
// whose extension lies about its content.
#include "platform/image.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/scratch.h"

namespace qv {
namespace {

using test::readfile;
using test::run;
using test::Scratch;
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
    const std::string path = dir / (std::string("picture-") + f.writer + ".png");
    const std::string draw = withalpha ? " -alpha on -fill none -draw 'color 0,0 point'" : "";
    const bool ok = run("convert -size 3x4 xc:red -size 3x4 xc:blue +append -depth 8" + draw + " " + f.writer +
                        ":'" + path + "'");
    EXPECT_TRUE(ok) << "convert cannot write " << f.writer;
    return path;
  }
  Scratch dir;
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
  writefile(dir / "half.png", png.substr(0, png.size() / 2));
  EXPECT_FALSE(loadimage(dir / "half.png", error));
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
    const std::string path = dir / (std::string("foreign.") + f.writer);
    ASSERT_TRUE(run(std::string("convert -size 4x4 xc:red ") + f.writer + ":'" + path + "'"));
    EXPECT_FALSE(loadimage(path, error));
    EXPECT_NE(error.find(f.said), std::string::npos) << error;
  }

  EXPECT_FALSE(decodeimage(bytesof("just some text, not an image at all"), error));
  EXPECT_EQ(error, "not an image in a format the player reads");
  EXPECT_FALSE(decodeimage({}, error));
  EXPECT_FALSE(loadimage(dir / "absent.png", error));
  EXPECT_NE(error.find("absent.png"), std::string::npos);
}

}  // namespace
}  // namespace qv
