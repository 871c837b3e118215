// The limits file: values replace the defaults and reach the zip component and
// the image decoder; a value that is no positive whole number is refused by name.
#include "gamedata/limits.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "gamedata/errors.h"
#include "platform/image.h"
#include "platform/zip.h"
#include "support/scratchfolder.h"

using namespace qv;
using qv::test::ScratchFolder;

TEST(Limits, TheFileSetsTheLimitsOfTheLayersBelow) {
  const Limits saved = limits();
  ScratchFolder dir;
  const std::string file = dir.file("limits.cfg");
  std::ofstream(file) << "# comment = 1\nmembermb = 100\r\ntextmb = 2\nratio= 50\npixels =1000\nside = 300\nother = x\n"
                      << "statementchars = 77\nexpandchars = 88\nsavemb = 3\n";
  readlimits(file);
  EXPECT_EQ(limits().textbytes(), 2u << 20);
  EXPECT_EQ(limits().scriptwork, 20000);  // not in the file
  EXPECT_EQ(zipmaster().limits.maxsize, 100u << 20);
  EXPECT_EQ(zipmaster().limits.maxratio, 50u);
  EXPECT_EQ(maxpixels(), 1000);
  EXPECT_EQ(maximageside(), 300);
  EXPECT_EQ(limits().statementchars, 77u);
  EXPECT_EQ(limits().expandchars, 88u);
  EXPECT_EQ(limits().savebytes(), 3u << 20);

  for (const char* bad : {"scriptwork = 0\n", "logmb = -3\n", "ratio = many\n", "textmb = 9999999999999\n",
                          "side = 99999999999\n"}) {
    std::ofstream(file) << bad;
    try {
      readlimits(file);
      ADD_FAILURE() << bad;
    } catch (const ConvertError& e) {
      EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(maxpixels(), 1000);  // a refused file changes nothing
  limits() = saved;
  loadlimits();  // the copy beside the build
  EXPECT_EQ(zipmaster().limits.maxsize, saved.memberbytes());
  EXPECT_EQ(maximageside(), 16384);
}
