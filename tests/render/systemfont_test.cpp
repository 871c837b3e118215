// Loading the system font from its sheet and description files.
#include "gamedata/systemfont.h"

#include <gtest/gtest.h>

#include <string>

#include "gamedata/codepage.h"
#include "support/scratchfolder.h"

namespace qv {
namespace {

const char* const goodxml = R"(<?xml version="1.0" encoding="UTF-8"?>
<font image="font.png" cellwidth="4" cellheight="2">
  <glyph code="65" x="1" y="0" width="2" height="2" advance="3"/>
</font>)";

class SystemFontFiles : public testing::Test {
 protected:
  void SetUp() override {
    // A 4 x 2 sheet; the decoder tells the format by content, not by name.
    test::writefile(dir / "font.png", std::string("P6 4 2 255\n") + std::string(4 * 2 * 3, '\xFF'));
    test::writefile(dir / "font.xml", goodxml);
  }
  bool load(std::string& error) {
    return font.load(dir / "font.png", dir / "font.xml", images, error);
  }

  test::ScratchFolder dir;
  ImageList images;
  SystemFont font;
};

TEST_F(SystemFontFiles, LoadsSheetAndGlyphs) {
  std::string error;
  ASSERT_TRUE(load(error)) << error;
  ASSERT_TRUE(font.loaded());
  ASSERT_NE(images.item(font.image()), nullptr);
  EXPECT_EQ(images.item(font.image())->name, "systemfont");
  EXPECT_EQ(images.width(font.image()), 4);
  EXPECT_EQ(font.cellheight(), 2);
  EXPECT_EQ(font.textwidth("AAx"), 6);
}

// In 932 a lead byte and its trail byte are one character of the font.
TEST_F(SystemFontFiles, CharactersOfTwoBytesAreOneGlyph) {
  const std::string xml = R"(<font cellwidth="4" cellheight="2">
  <glyph code="65" x="0" y="0" width="2" height="2" advance="3"/>
  <glyph code="28450" x="0" y="0" width="2" height="2" advance="7"/>
  <glyph code="65407" x="0" y="0" width="2" height="2" advance="5"/>
</font>)";
  std::string error;
  ASSERT_TRUE(font.loaddescription(xml, 0, error)) << error;
  ASSERT_TRUE(setgamecodepage(932));
  EXPECT_EQ(font.textwidth("A\x8A\xBF"), 10);  // A and U+6F22, not the katakana of 0xBF
  EXPECT_EQ(font.textwidth("\xBF\x8A"), 5);    // a lead byte at the end has no glyph
  ASSERT_TRUE(setgamecodepage(defaultcodepage));
  EXPECT_EQ(font.textwidth("A\x8A\xBF"), 3);   // 1252 has neither
}

TEST_F(SystemFontFiles, BadFilesLeaveTheFontUnloaded) {
  struct Case {
    const char* what;
    std::string xml;
    bool sheet;
    const char* error;
  } cases[] = {
      {"no description", "", true, "font.xml"},
      {"broken XML", "<font cellheight=\"2\">", true, "font.xml"},
      {"no cell height", "<font cellwidth=\"4\"/>", true, "cell height"},
      {"cell height zero", "<font cellheight=\"0\"/>", true, "cell height"},
      {"no sheet", goodxml, false, "font.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::writefile(dir / "font.xml", c.xml);
    if (c.xml.empty()) std::filesystem::remove(dir / "font.xml");
    if (!c.sheet) std::filesystem::remove(dir / "font.png");
    std::string error;
    EXPECT_FALSE(load(error));
    EXPECT_FALSE(font.loaded());
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(images.count(), 0);
    EXPECT_EQ(font.textwidth("A"), 0);
  }
}

}  // namespace
}  // namespace qv
