// Games written in another code page than 1252, played by the player: the
// fonts' character set chooses how the texts are read, so their letters are
// drawn with the right glyphs (read back from the shot against the game's own
// font sheets), the title names its folder in the right letters, a typed
// letter is kept as its byte in that code page, and --codepage overrides it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/zip.h"
#include "support/builtgame.h"
#include "support/playerrun.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::BuiltGame;
using test::readfile;
using test::runprogram;

const std::string password = "Min fixture #2024 ok";  // the minimal fixture's

// The minimal fixture as a game in another code page: its title, its one font
// drawn for charset, and a main loop that shows three letters as text lines at
// (10, 10), (40, 10) and (70, 10). It opens a text entry for the variable who;
// once the entry has ended with who the letter typed, who is shown at
// (130, 10) and saved in slot 2.
std::map<std::string, std::string> variant(int codepage, const std::string& title, int charset,
                                           const std::string& letters, const std::string& typed) {
  const std::string fixture = test::fixturepath("minimal");
  std::string cfg = readfile(fs::path(fixture) / "build.cfg");
  cfg.replace(cfg.find("title = Minimal Fixture"), 23, "title = " + title);
  cfg += "codepage = " + std::to_string(codepage) + "\n";
  std::string settings = readfile(fs::path(fixture) / "game.001");
  const std::string font = "Standard;DejaVu Sans;12;0;0;0;0;0;500;1";
  settings.replace(settings.find(font), font.size(),
                   "Standard;DejaVu Sans;12;0;0;" + std::to_string(charset) + ";0;0;500;1");
  // The German text has a letter Cyrillic lacks.
  std::string languages = readfile(fs::path(fixture) / "game.004");
  const std::string german = "Schlüssel";
  languages.replace(languages.find(german), german.size(), "Schluessel");

  std::string body;
  const char* names[] = {"a", "b", "c"};
  std::size_t at = 0;
  for (const char* name : names) {
    const std::size_t next = letters.find(' ', at);
    body += "textout(" + std::string(name) + ";" + letters.substr(at, next - at) + ";" +
            std::to_string(10 + 30 * (name[0] - 'a')) + ";10;1;255;255;255)\n";
    at = next + 1;
  }
  body +=
      "if_bool(dooropen;true)\n{\nsetbool(dooropen;false)\nsetnum(saved;0)\n"
      "entertext([who];100;60;1;20;255;255;255)\n}\n"
      "if_string(who;" + typed + ")\n{\nif_num(saved;0)\n{\n"
      "textout(d;[who];130;10;1;255;255;255)\nsavegame(2)\nsetnum(saved;1)\n}\n}\n";
  auto files = test::minimalwithloop(body);
  files["build.cfg"] = cfg;
  files["game.001"] = settings;
  files["game.004"] = languages;
  return files;
}

std::vector<std::uint8_t> member(ZipComponent& zip, const std::string& name) {
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(zip.read(name, bytes)) << name << ": " << zip.error();
  return bytes;
}

// Game font 1 as its pack in fonts.dat holds it.
struct FontPack {
  std::vector<Image> sheets;
  int cellwidth = 0, cellheight = 0, columns = 0, rows = 0;
  std::vector<int> drawn;  // of byte 32 + i

  explicit FontPack(const fs::path& data) {
    ZipComponent outer, pack;
    outer.setpassword(password);
    pack.setpassword(password);
    EXPECT_TRUE(outer.list((data / "fonts.dat").string())) << outer.error();
    EXPECT_TRUE(pack.list("font.001", member(outer, "font.001"))) << pack.error();
    const std::vector<std::uint8_t> metrics = member(pack, "fontdata.001");
    std::istringstream in(std::string(metrics.begin(), metrics.end()));
    int count = 0;
    char sep = 0;
    in >> count >> cellwidth >> cellheight >> columns >> rows;
    for (int advance = 0, width = 0; in >> advance >> sep >> width;) drawn.push_back(width);
    EXPECT_EQ(drawn.size(), 224u);
    for (int j = 1; j <= count; ++j) {
      std::string why;
      std::optional<Image> sheet = decodeimage(member(pack, "font1.pn" + std::to_string(j)), why);
      EXPECT_TRUE(sheet) << why;
      if (sheet) sheets.push_back(*sheet);
    }
  }

  // The glyph whose picture, drawn in white at (x, y) over the shot's plain
  // background there, comes closest to what the shot shows; the lowest such
  // byte when several are alike (so 32 for a blank).
  int readback(const Image& shot, int x, int y) const {
    const std::uint32_t bg = shot.argb(x - 4, y);
    const int percell = columns * rows;
    int best = -1;
    double bestdiff = 0;
    for (int glyph = 32; glyph <= 255; ++glyph) {
      const int c = glyph - 32;
      const Image& sheet = sheets[static_cast<std::size_t>(c / percell)];
      const int cx = c % percell % columns * cellwidth + 1, cy = c % percell / columns * cellheight;
      double diff = 0;
      for (int j = 0; j < cellheight; ++j)
        for (int i = 0; i < cellwidth - 1; ++i) {
          const int a = i < drawn[static_cast<std::size_t>(c)] ? static_cast<int>(sheet.argb(cx + i, cy + j) >> 24) : 0;
          const std::uint32_t seen = shot.argb(x + i, y + j);
          for (int shift : {0, 8, 16}) {
            const int under = static_cast<int>(bg >> shift & 0xFF);
            const double want = under + (255 - under) * a / 255.0;
            const double d = static_cast<int>(seen >> shift & 0xFF) - want;
            diff += d * d;
          }
        }
      if (best < 0 || diff < bestdiff) {
        best = glyph;
        bestdiff = diff;
      }
    }
    return best;
  }
};

struct Played {
  test::ProgramResult result;
  std::optional<Image> shot;
  fs::path home;
};

Played play(const BuiltGame& game, const std::string& name, const std::vector<std::string>& extra) {
  const fs::path work = game.folder() / name, events = work / "typed.events", shot = work / "shot.png";
  fs::create_directories(work);
  // Ж typed (its byte in code page 1251) once the entry is open, and the entry
  // ended, so that the scripts, which wait for it, go on.
  test::writefile(events, "400 keypress 198\n410 keydown 13\n411 keyup 13\n");
  std::vector<std::string> args = {"--ticks", "500", "--events", events.string(), "--shot", "500:" + shot.string(),
                                   "--log", (work / "log.txt").string()};
  args.insert(args.end(), extra.begin(), extra.end());
  Played p{runprogram(test::ownfoldersplayer(work, game.data(), args)), std::nullopt, work / "home"};
  std::string why;
  p.shot = loadimage(shot.string(), why);
  EXPECT_TRUE(p.shot) << why;
  return p;
}

fs::path gamefolder(const Played& p, const std::string& title) {
  return p.home / "Documents" / "Quovex Games" / title;
}

TEST(CodePageRun, CyrillicFontsReadTheTextsInCodePage1251) {
  BuiltGame game("minimal", variant(1251, "Игра", 2, "Ж я Ё", "Ж"));
  ASSERT_TRUE(game.ok()) << game.result().output;
  const FontPack font(game.data());
  ASSERT_FALSE(font.sheets.empty());

  const Played p = play(game, "fonts", {});
  ASSERT_EQ(p.result.status, 0) << p.result.output;
  ASSERT_TRUE(p.shot);
  EXPECT_EQ(font.readback(*p.shot, 10, 10), 0xC6);  // Ж
  EXPECT_EQ(font.readback(*p.shot, 40, 10), 0xFF);  // я
  EXPECT_EQ(font.readback(*p.shot, 70, 10), 0xA8);  // Ё
  // The letter typed into the entry, shown and saved as its byte.
  EXPECT_EQ(font.readback(*p.shot, 130, 10), 0xC6);
  const fs::path folder = gamefolder(p, "Игра");
  ASSERT_TRUE(fs::is_directory(folder)) << p.result.output;
  const std::string save = readfile(folder / "saves" / "save.002");
  const std::size_t line = save.find("\ni;who;");
  ASSERT_NE(line, std::string::npos) << save << readfile(p.home.parent_path() / "log.txt");
  const std::string variable = save.substr(line + 1, save.find('\r', line + 1) - line - 1);
  EXPECT_NE(variable.find(";\xC6;"), std::string::npos) << variable;

  // The command line's code page comes first: read as 1252, the title is
  // other letters and the Cyrillic font has no glyph for the texts' "Æ".
  const Played asked = play(game, "asked", {"--codepage", "1252"});
  ASSERT_EQ(asked.result.status, 0) << asked.result.output;
  ASSERT_TRUE(asked.shot);
  EXPECT_TRUE(fs::is_directory(gamefolder(asked, "Èãðà"))) << asked.result.output;
  EXPECT_EQ(font.readback(*asked.shot, 10, 10), 32);
}

TEST(CodePageRun, CentralEuropeanFontsReadTheTextsInCodePage1250) {
  BuiltGame game("minimal", variant(1250, "Gra Łódź", 1, "ł Ś ž", "ł"));
  ASSERT_TRUE(game.ok()) << game.result().output;
  const FontPack font(game.data());
  ASSERT_FALSE(font.sheets.empty());
  const Played p = play(game, "fonts", {});
  ASSERT_EQ(p.result.status, 0) << p.result.output;
  ASSERT_TRUE(p.shot);
  EXPECT_EQ(font.readback(*p.shot, 10, 10), 0xB3);  // ł
  EXPECT_EQ(font.readback(*p.shot, 40, 10), 0x8C);  // Ś
  EXPECT_EQ(font.readback(*p.shot, 70, 10), 0x9E);  // ž
  EXPECT_TRUE(fs::is_directory(gamefolder(p, "Gra Łódź"))) << p.result.output;
}

TEST(CodePageRun, AnUnknownCodePageIsABadCommandLine) {
  const auto r = runprogram({test::playerpath(), "--codepage", "1249", "--headless"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("--codepage: \"1249\" is not a code page the player knows"), std::string::npos)
      << r.output;
}

}  // namespace
}  // namespace qv
