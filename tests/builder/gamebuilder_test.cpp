// The game builder: the data folder it writes from the minimal fixture is read
// by Info-ZIP's unzip, and bad sources are refused with a message.
#include <gtest/gtest.h>

#include <filesystem>
#include <pugixml.hpp>
#include <sstream>

#include "gamedata/passline.h"
#include "gamedata/systemfont.h"
#include "platform/image.h"
#include "platform/zip.h"
#include "support/builtgame.h"

namespace fs = std::filesystem;
using namespace qv::test;

namespace {

// Splits on CRLF only; a final CRLF adds no empty line, so "a\r\nb\r\n" gives "a" and "b", while
// an empty line between two CRLFs is kept as "".
std::vector<std::string> crlflines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto end = text.find("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

// Takes the value after the first "password = " line of the minimal fixture's build.cfg, or an
// empty string when there is none.
std::string fixturepassword() {
  std::istringstream in(readfile(fixturepath("minimal") + "/build.cfg"));
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("password = ")) return line.substr(11);
  return {};
}

// Prints one member to standard output with unzip -p; a failing exit is reported, and whatever
// unzip printed is returned anyway.
std::string member(const fs::path& archive, const std::string& name, const std::string& password) {
  ProgramResult r = runprogram({"unzip", "-p", "-P", password, archive.string(), name});
  EXPECT_EQ(r.status, 0) << archive << " " << name;
  return r.output;
}

// Width and height from a PNG's header.
std::pair<int, int> pngsize(const std::string& png) {
  // A PNG starts with an 8-byte signature whose bytes 1 to 3 read "PNG", then the IHDR chunk,
  // whose width and height are big-endian 32-bit values at offsets 16 and 20; shorter or unsigned
  // data gives 0 by 0.
  if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
  auto be = [&](std::size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) |
           (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  return {be(16), be(20)};
}

// Builds the minimal fixture once for the whole suite and shares it; each test first asserts that
// the build succeeded, so a failure shows the builder's output instead of checks on missing files.
class BuiltFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    game = new BuiltGame("minimal");
    data = game->data();
  }
  static void TearDownTestSuite() {
    delete game;
    game = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(game->ok()) << game->result().output; }

  static inline BuiltGame* game = nullptr;
  static inline fs::path data;
};

}  // namespace

// game.nfo holds the title, height and width as CRLF lines, and loading.png has that same 320 by
// 200 size.
TEST_F(BuiltFixture, WritesEveryFileOfADataFolder) {
  for (const char* f : {"game.nfo", "game.dat", "gfx.dat", "sfx.dat", "music.dat", "movie.dat",
                        "fonts.dat", "font.png", "font.xml", "hole.png", "loading.png", "nil.dat"})
    EXPECT_TRUE(fs::is_regular_file(data / f)) << f;
  EXPECT_EQ(readfile(data / "game.nfo"), "Minimal Fixture\r\n200\r\n320\r\n");
  EXPECT_EQ(pngsize(readfile(data / "loading.png")), std::make_pair(320, 200));
  EXPECT_EQ(pngsize(readfile(data / "hole.png")), std::make_pair(512, 512));
  // No warnings: the catalogue of game.001 and the media agree.
  EXPECT_EQ(game->result().output.find("warning"), std::string::npos) << game->result().output;
  // The password from build.cfg must not appear anywhere in what the builder prints.
  EXPECT_EQ(game->result().output.find(fixturepassword()), std::string::npos);
}

// Every archive but game.dat passes unzip's test with the right password only.
TEST_F(BuiltFixture, UnzipReadsTheArchivesWithThePasswordOnly) {
  const std::string pw = fixturepassword();
  for (const char* a : {"gfx.dat", "sfx.dat", "music.dat", "movie.dat", "fonts.dat"}) {
    // -tq tests quietly, and the exit status is 0 only when every member checks out.
    EXPECT_EQ(runprogram({"unzip", "-tq", "-P", pw, (data / a).string()}).status, 0) << a;
    EXPECT_NE(runprogram({"unzip", "-tq", "-P", "wrong password", (data / a).string()}).status, 0)
        << a;
  }
  // game.dat carries no password: any password reads it.
  EXPECT_EQ(
      runprogram({"unzip", "-tq", "-P", "wrong password", (data / "game.dat").string()}).status, 0);

  // unzip -Z1 prints bare member names one per line, so the comparison also fixes their order in
  // each archive.
  const std::pair<const char*, std::vector<std::string>> listings[] = {
      {"game.dat", {"game.001", "game.002", "game.003", "game.004", "game.005", "game.006"}},
      {"gfx.dat", {"cellar.png", "cursor.png", "hall.png", "hero.png", "key.png", "lamp.png"}},
      {"sfx.dat", {"door.wav", "step.wav"}},
      {"music.dat", {"theme.ogg"}},
      {"movie.dat", {"intro.avi"}},
      {"fonts.dat", {"font.001"}}};
  for (const auto& [archive, names] : listings) {
    ProgramResult r = runprogram({"unzip", "-Z1", (data / archive).string()});
    ASSERT_EQ(r.status, 0) << archive;
    std::string expected;
    for (const auto& n : names) expected += n + "\n";
    EXPECT_EQ(r.output, expected) << archive;
  }
}

// game.005 is one CRLF line of 60 characters which, decoded with the pass-line key, gives back the
// fixture's password; game.dat is unencrypted, so "none" serves as its password.
TEST_F(BuiltFixture, PassLineOfGame005GivesBackTheSourcePassword) {
  std::string text = member(data / "game.dat", "game.005", "none");
  auto lines = crlflines(text);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), 60u);
  EXPECT_EQ(qv::decodepassline(lines[0], qv::readpasslinekey(passlinekeypath())),
            fixturepassword());
}

// None of these members keeps an "@@" directive, and every LF follows a CR.
TEST_F(BuiltFixture, MemberTextsAreExpandedWithCrLfInTheGameCodePage) {
  for (int n : {1, 2, 3, 4, 6}) {
    std::string text = member(data / "game.dat", "game.00" + std::to_string(n), "none");
    EXPECT_EQ(text.find("@@"), std::string::npos) << n;
    std::size_t lf = 0;
    // Counts each LF with no CR before it, one at the very start included.
    for (std::size_t i = 0; (i = text.find('\n', i)) != std::string::npos; ++i)
      if (i == 0 || text[i - 1] != '\r') ++lf;
    EXPECT_EQ(lf, 0u) << "game.00" << n << " has a line ended by LF alone";
  }
  // The byte 0xFC is the code page 1252 form of U+00FC, the same character the font reader is
  // asked for further down.
  EXPECT_NE(member(data / "game.dat", "game.004", "none").find("Schl\xFCssel"), std::string::npos);

  auto lines = crlflines(member(data / "game.dat", "game.002", "none"));
  ASSERT_EQ(lines.size(), 4992u);  // 2 + 10 cursors + item, object, character, two rooms
  // Lines are found from the room's header, so the check does not hang on where the hall sits in
  // the file.
  auto hall = std::find(lines.begin(), lines.end(), "//Room hall");
  ASSERT_NE(hall, lines.end());
  // The walk map is the 38th line after the header, and the line after it starts the lamp's room
  // object.
  const std::string& walkmap = *(hall + 38);
  ASSERT_EQ(walkmap.size(), 96u * 48u * 2u);
  // Cells run column by column from 1: cell (2, 11) starts at ((1 × 48) + 10) × 2 = 116.
  auto cell = [&](int x, int y) {
    return walkmap.substr(static_cast<std::size_t>(((x - 1) * 48 + (y - 1)) * 2), 2);
  };
  EXPECT_EQ(cell(1, 1), "10");    // wall
  EXPECT_EQ(cell(2, 11), "00");   // floor
  EXPECT_EQ(cell(12, 15), "01");  // floor with a cell script
  EXPECT_EQ(cell(33, 11), "10");  // beyond the drawing
  EXPECT_EQ(*(hall + 39), ";;Roomobject lamp1");
}

// font.001 is itself a password-protected archive inside fonts.dat, so it is copied to the build
// folder before unzip can read it.
TEST_F(BuiltFixture, FontPackHoldsMetricsAndTwoSheets) {
  const std::string pw = fixturepassword();
  fs::path pack = game->folder() / "font.001";
  writefile(pack, member(data / "fonts.dat", "font.001", pw));
  EXPECT_EQ(runprogram({"unzip", "-Z1", pack.string()}).output,
            "font1.pn1\nfont1.pn2\nfontdata.001\n");
  EXPECT_NE(runprogram({"unzip", "-tq", "-P", "wrong password", pack.string()}).status, 0);

  // Five header lines and one line for each code from 32 to 255: 5 + 224 = 229.
  auto metrics = crlflines(member(pack, "fontdata.001", pw));
  ASSERT_EQ(metrics.size(), 229u);
  EXPECT_EQ(std::vector<std::string>(metrics.begin(), metrics.begin() + 5),
            (std::vector<std::string>{"2", "16", "16", "16", "7"}));
  auto widths = [&](int code) {
    const std::string& l = metrics[static_cast<std::size_t>(5 + code - 32)];
    return std::make_pair(std::stoi(l.substr(0, l.find(';'))),
                          std::stoi(l.substr(l.find(';') + 1)));
  };
  // Every glyph draws between 1 and 15 columns and advances at least as far as it draws.
  for (int code = 32; code <= 255; ++code) {
    auto [advance, drawn] = widths(code);
    EXPECT_GE(drawn, 1) << code;
    EXPECT_LT(drawn, 16) << code;  // the cell's first column is never drawn
    EXPECT_GE(advance, drawn) << code;
  }
  EXPECT_LT(widths('i').first, widths('W').first);
  // Thin glyphs are measured from their own cell: the next glyph's overhang
  // into their last column does not make them as wide as the cell.
  for (char thin : std::string("iIl!.,:;|'"))
    EXPECT_LT(widths(static_cast<unsigned char>(thin)).second, 16 / 2) << thin;
  for (int sheet : {1, 2})
    EXPECT_EQ(pngsize(member(pack, "font1.pn" + std::to_string(sheet), pw)),
              std::make_pair(256, 112));
}

// font.png is 16 cells across and 14 rows down, and each glyph's rectangle must lie inside it with
// a positive advance.
TEST_F(BuiltFixture, SystemFontDescribesEachGlyphInsideItsImage) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file((data / "font.xml").c_str()));
  pugi::xml_node font = doc.child("font");
  auto [w, h] = pngsize(readfile(data / "font.png"));
  int cellwidth = font.attribute("cellwidth").as_int();
  int cellheight = font.attribute("cellheight").as_int();
  EXPECT_EQ(w, 16 * cellwidth);
  EXPECT_EQ(h, 14 * cellheight);
  int count = 0;
  bool euro = false;
  for (pugi::xml_node g : font.children("glyph")) {
    ++count;
    int x = g.attribute("x").as_int(), y = g.attribute("y").as_int();
    EXPECT_LE(x + g.attribute("width").as_int(), w);
    EXPECT_LE(y + g.attribute("height").as_int(), h);
    EXPECT_GT(g.attribute("advance").as_int(), 0);
    // U+20AC, the euro sign, comes from one of the code page's upper bytes and must be among the
    // glyphs.
    euro = euro || g.attribute("code").as_int() == 0x20AC;
  }
  // Bytes 32..255 of code page 1252 without DEL and its five unassigned bytes.
  EXPECT_EQ(count, 224 - 6);
  EXPECT_TRUE(euro);

  // The renderer's reader takes the description as it is.
  qv::SystemFont reader;
  std::string error;
  // The same text goes to the renderer's reader, which must accept it and agree on the cell
  // height.
  ASSERT_TRUE(reader.loaddescription(readfile(data / "font.xml"), 0, error)) << error;
  EXPECT_EQ(reader.cellheight(), cellheight);
  ASSERT_NE(reader.glyph(U'\u00FC'), nullptr);
  // The text is in code page 1252, so its 0xFC byte must map to a glyph that adds width.
  EXPECT_GT(reader.textwidth("Schl\xFCssel"), reader.textwidth("Schl"));
}

// The player's zip component takes the password decoded from game.005, extracts fonts.dat, then
// opens the font pack it just wrote with the password still set.
TEST_F(BuiltFixture, PlayerZipComponentExtractsWithTheDecodedPassword) {
  std::string line = crlflines(member(data / "game.dat", "game.005", "none"))[0];
  ScratchFolder out;
  qv::ZipComponent zip;
  zip.setpassword(qv::decodepassline(line, qv::readpasslinekey(passlinekeypath())));
  zip.extrbasedir = out.path();
  ASSERT_TRUE(zip.list((data / "fonts.dat").string())) << zip.error();
  zip.fspecargs = {"*.*"};
  ASSERT_TRUE(zip.extract().ok());
  // The font pack inside, read with the password still set.
  ASSERT_TRUE(zip.list((out / "font.001").string())) << zip.error();
  qv::ZipReport report = zip.extract();
  ASSERT_TRUE(report.ok()) << (report.errors.empty() ? "" : report.errors[0]);
  EXPECT_TRUE(fs::is_regular_file(out / "fontdata.001"));
  EXPECT_TRUE(fs::is_regular_file(out / "font1.pn2"));

  ASSERT_TRUE(zip.list((data / "sfx.dat").string())) << zip.error();
  // Asked for as "Door.WAV", the member arrives as door.wav, so names match regardless of case.
  zip.fspecargs = {"Door.WAV"};
  report = zip.extract();
  ASSERT_TRUE(report.ok()) << (report.errors.empty() ? "" : report.errors[0]);
  // The extracted bytes start with a WAV file's "RIFF" tag.
  EXPECT_EQ(readfile(out / "door.wav").substr(0, 4), "RIFF");
}

namespace {

// A small source folder: build.cfg, a game.001 without fonts and a game.002,
// plus whatever a case adds.
struct SmallSource {
  // Each SmallSource owns a scratch folder holding the source and data folders, so cases never
  // share files.
  ScratchFolder dir;
  fs::path source = dir / "src";
  fs::path data = dir / "data";

  // Writes the three files every case starts from; a case overwrites or adds files afterwards.
  SmallSource() {
    writefile(source / "build.cfg", "title = Small\nheight = 200\nwidth = 320\n");
    writefile(source / "game.001", "3.4\n-\n-\n-\nGameFont\n");
    writefile(source / "game.002", "-\n-\n");
  }
  // Runs the builder on the source folder with the data folder as output.
  ProgramResult build() { return runprogram({gamebuilderpath(), source.string(), data.string()}); }
};

}  // namespace

// Every bad source must give exit status 1, its own message, no game.nfo, none of the password
// texts in the output, and no injected.png beside the source or inside it.
TEST(GameBuilder, BadSourcesAreRefusedWithAMessageAndNoGame) {
  const std::string password = "password = twenty characters ok\n";
  const std::string settings = "title = T\nheight = 200\nwidth = 320\n";
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // written over the small source
    const char* message;
  };
  const Case cases[] = {
      {"short password",
       {{"build.cfg", settings + "password = only nineteen chars\n"}},
       "exactly 20"},
      {"misspelt key",
       {{"build.cfg", "titel = T\nheight = 200\nwidth = 320\n"}},
       "unknown key \"titel\""},
      {"password and game.005",
       {{"build.cfg", settings + password}, {"game.005", "123\n"}},
       "writes game.005"},
      {"unknown directive", {{"game.002", "-\n@@repaet 3\n"}}, "line 2: unknown directive"},
      {"open repeat", {{"game.003", "-\n@@repeat 3\nx\n"}}, "without @@end"},
      {"character outside the code page",
       {{"game.003", "-\n-\n\xD0\x96\n"}},
       "game.003, line 3: invalid UTF-8 or a character outside code page 1252"},
      {"malformed UTF-8", {{"game.004", "-\n\xFC\n"}}, "game.004, line 2: invalid UTF-8"},
      {"walk map outside its folder", {{"game.002", "@@walkmap ../hall.map\n"}}, "not a file name"},
      {"walk map of other cells",
       {{"game.002", "@@walkmap a.map\n"}, {"walkmaps/a.map", "..x..\n"}},
       "a.map, line 1: a cell is one of"},
      {"missing font spec",
       {{"game.001", "3.4\n-\n-\n-\nfont;;;;;0;;;0;0\nGameFont\n"}},
       "neither font1.cfg"},
      {"recipe with an extra option",
       {{"build.cfg", settings + password},
        {"images/recipes.txt", "a.png: image 8x8 #ffffff -write ../injected.png\n"}},
       "images/recipes.txt, line 1"},
      {"recipe naming another folder",
       {{"sounds/recipes.txt", "../a.wav: tone 440 0.1\n"}},
       "not a file name"},
      {"recipe with a filter in a number",
       {{"sounds/recipes.txt", "a.wav: tone 440 0.1:volume=9\n"}},
       "not a time"},
      {"polygon of two corners",
       {{"images/recipes.txt", "a.png: image 8x8 none | polygon 0,0 7,7 #ffffff\n"}},
       "images/recipes.txt, line 1: an image step is one of"},
      {"continued recipe at the end of the file",
       {{"images/recipes.txt", "# art\na.png: image 8x8 none \\\n"}},
       "images/recipes.txt, line 2: the recipe ends with"},
      {"note that is none",
       {{"music/recipes.txt", "a.ogg: melody 0.2 C4 H4\n"}},
       "\"H4\" is not a note"},
      {"film of a picture the game does not have",
       {{"videos/recipes.txt", "a.mp4: film 32x32 1 #000000 | picture sky.png 32x32 0,0\n"}},
       "videos/recipes.txt, line 1: the film's picture \"sky.png\" is not among the game's images"},
      {"film of a picture in another folder",
       {{"videos/recipes.txt", "a.mp4: film 32x32 1 #000000 | picture ../build.cfg 32x32 0,0\n"}},
       "is not a picture's file name"},
  };
  // A fresh SmallSource per case keeps one case's files out of the next.
  for (const Case& c : cases) {
    SmallSource src;
    for (const auto& [file, text] : c.files) writefile(src.source / file, text);
    ProgramResult r = src.build();
    EXPECT_EQ(r.status, 1) << c.what << "\n" << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.what << "\n" << r.output;
    // Neither password text may appear, not even in the message that rejects the short one.
    EXPECT_EQ(r.output.find("twenty characters"), std::string::npos) << c.what;
    EXPECT_EQ(r.output.find("nineteen"), std::string::npos) << c.what;
    EXPECT_FALSE(fs::exists(src.data / "game.nfo")) << c.what;
    EXPECT_FALSE(fs::exists(src.dir / "injected.png")) << c.what;
    EXPECT_FALSE(fs::exists(src.source / "injected.png")) << c.what;
  }
}

// Without a password, game.dat holds only the two source members, with no game.005.
TEST(GameBuilder, SmallSourceWithoutPasswordGivesPlainArchivesAndNoGame005) {
  SmallSource src;
  writefile(src.source / "sounds" / "recipes.txt", "door.wav: tone 440 0.1\n");
  ProgramResult r = src.build();
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(runprogram({"unzip", "-Z1", (src.data / "game.dat").string()}).output,
            "game.001\ngame.002\n");
  // The media archives are not encrypted here, so even a made-up password passes.
  EXPECT_EQ(runprogram({"unzip", "-tq", "-P", "any", (src.data / "sfx.dat").string()}).status, 0);
  // Media the catalogue does not list are packed, with a warning.
  EXPECT_NE(r.output.find("door.wav is not in the \"Sounds :\" catalogue"), std::string::npos)
      << r.output;
  // Empty media folders still give archives, with no members.
  EXPECT_EQ(fs::file_size(src.data / "movie.dat"), 22u);
}

// A copy of the builder away from the build folder finds the pass-line key as
// the player does: beside it, or in the share folder of an installed layout.
TEST(GameBuilder, ACopiedBuilderFindsThePassLineKeyBesideItOrInItsShareFolder) {
  // The key is copied beside the builder, into the share folder, or nowhere; the password in
  // build.cfg is what makes the build need it.
  SmallSource src;
  writefile(src.source / "build.cfg",
            "title = Small\nheight = 200\nwidth = 320\npassword = twenty characters ok\n");
  ScratchFolder install;
  fs::create_directories(install / "bin");
  fs::copy_file(gamebuilderpath(), install / "bin/gamebuilder");
  struct Case {
    const char* folder;  // of the key; empty: none
    bool builds;
  };
  for (const Case& c : {Case{"bin", true}, Case{"share/quovexplayer", true}, Case{"", false}}) {
    SCOPED_TRACE(c.folder);
    // Both places are cleared first, so each case sees only its own key.
    fs::remove(install / "bin/passline.cfg");
    fs::remove_all(install / "share");
    if (*c.folder) {
      fs::create_directories(install / c.folder);
      fs::copy_file(passlinekeypath(), install / c.folder / "passline.cfg");
    }
    ProgramResult r =
        runprogram({(install / "bin/gamebuilder").string(), src.source.string(), src.data.string()});
    EXPECT_EQ(r.status, c.builds ? 0 : 1) << r.output;
    EXPECT_EQ(fs::exists(src.data / "game.nfo"), c.builds);
    // The message names both folders searched and the --key option.
    if (!c.builds) {
      EXPECT_NE(r.output.find("passline.cfg is in neither " + (install / "bin").string() + " nor " +
                              (install / "share/quovexplayer").string() + "; give it with --key"),
                std::string::npos)
          << r.output;
    }
  }
}

// A data folder holding a foreign file is refused and left as it was; one holding an earlier build
// is accepted, and files the new build does not write, like stale.dat, are removed.
TEST(GameBuilder, DataFolderIsNewEmptyOrAnEarlierBuild) {
  SmallSource src;
  writefile(src.data / "notes.txt", "mine");
  ProgramResult r = src.build();
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("give a new or empty folder"), std::string::npos) << r.output;
  EXPECT_EQ(readfile(src.data / "notes.txt"), "mine");

  fs::remove(src.data / "notes.txt");
  ASSERT_EQ(src.build().status, 0);
  writefile(src.data / "stale.dat", "from an earlier build");
  ASSERT_EQ(src.build().status, 0);
  EXPECT_FALSE(fs::exists(src.data / "stale.dat"));
  EXPECT_TRUE(fs::exists(src.data / "game.nfo"));
}

// A symbolic link in the source is refused even when it points at a plain image file.
TEST(GameBuilder, LinksInTheSourceAreRefused) {
  SmallSource src;
  writefile(src.dir / "outside.png", "not part of the game");
  fs::create_directories(src.source / "images");
  fs::create_symlink(src.dir / "outside.png", src.source / "images" / "hall.png");
  ProgramResult r = src.build();
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("is a link"), std::string::npos) << r.output;
}

// A film of a picture the images' recipes make, moving from the top-left
// corner to the bottom-right one over a blue ground.
TEST(GameBuilder, AFilmMovesTheGamesOwnPictureFromItsFirstPlaceToItsSecond) {
  // The recipe makes a red 16 by 16 image, which the film draws at 32 by 32 over blue, from 0,0 to
  // 32,32 in a 64 by 64 frame.
  SmallSource src;
  writefile(src.source / "images" / "recipes.txt", "red.png: image 16x16 #ff0000\n");
  writefile(src.source / "videos" / "recipes.txt",
            "moving.avi: film 64x64 2 #0000ff | picture red.png 32x32 0,0 32,32\n");
  ProgramResult r = src.build();
  ASSERT_EQ(r.status, 0) << r.output;
  ScratchFolder out;
  ASSERT_EQ(runprogram({"unzip", "-q", (src.data / "movie.dat").string(), "-d", out.path()})
                .status,
            0);
  // The first and the last of its 20 frames.
  ASSERT_EQ(runprogram({"ffmpeg", "-nostdin", "-loglevel", "error", "-i", (out / "moving.avi").string(),
                        "-vf", "select=eq(n\\,0)+eq(n\\,19)", "-vsync", "0", (out / "frame%d.png").string()})
                .status,
            0);
  std::string error;
  const auto first = qv::loadimage((out / "frame1.png").string(), error),
             last = qv::loadimage((out / "frame2.png").string(), error);
  ASSERT_TRUE(first && last) << error;
  // Red and blue are judged by thresholds on the red and blue bytes of the ARGB value, not by
  // exact colours.
  auto red = [](const qv::Image& img, int x, int y) {
    const std::uint32_t c = img.argb(x, y);
    return ((c >> 16) & 0xFF) > 180 && (c & 0xFF) < 80;
  };
  auto blue = [](const qv::Image& img, int x, int y) {
    const std::uint32_t c = img.argb(x, y);
    return ((c >> 16) & 0xFF) < 80 && (c & 0xFF) > 180;
  };
  // (8, 8) lies in the top-left 32 by 32 square and (56, 56) in the bottom-right one, so the
  // picture has crossed by the last frame.
  EXPECT_TRUE(red(*first, 8, 8));
  EXPECT_TRUE(blue(*first, 56, 56));
  EXPECT_TRUE(blue(*last, 8, 8));
  EXPECT_TRUE(red(*last, 56, 56));
}

// A backslash at a line's end continues the recipe on the next line, so all six steps make one
// image.
TEST(GameBuilder, RecipesDrawShapesAndGradientsAndPlayMelodies) {
  SmallSource src;
  writefile(src.source / "images" / "recipes.txt",
            "# A step a line.\n"
            "shapes.png: image 40x20 #000000 #0000ff \\\n"
            " | rect 0,0 3,3 #ff0000 | circle 10,10 3 #00ff00 | ellipse 20,10 4,2 #ffffff \\\n"
            " | polygon 30,0 39,0 39,9 #ffff00 | line 0,16 20,16 3 #ff00ff \\\n"
            " | gradient 30,10 39,19 #ffffff #000000\n");
  writefile(src.source / "sounds" / "recipes.txt", "tune.wav: melody 0.1 A4 - C#5*2\n");
  ProgramResult r = src.build();
  ASSERT_EQ(r.status, 0) << r.output;
  ScratchFolder out;
  ASSERT_EQ(runprogram({"unzip", "-q", (src.data / "gfx.dat").string(), "-d", out.path()})
                .status,
            0);
  std::string error;
  auto image = qv::loadimage((out / "shapes.png").string(), error);
  ASSERT_TRUE(image) << error;
  ASSERT_EQ(image->width, 40);
  ASSERT_EQ(image->height, 20);
  // Each point lies inside one shape: the rectangle, the centres of the circle and the ellipse,
  // inside the triangle, and on the 3-wide line at y 16.
  EXPECT_EQ(image->argb(1, 1), 0xFFFF0000u);
  EXPECT_EQ(image->argb(10, 10), 0xFF00FF00u);
  EXPECT_EQ(image->argb(20, 10), 0xFFFFFFFFu);
  EXPECT_EQ(image->argb(37, 2), 0xFFFFFF00u);
  EXPECT_EQ(image->argb(8, 16), 0xFFFF00FFu);
  // The ground runs from black at the top to blue at the bottom, so blue grows downward at x 25.
  EXPECT_LT(image->argb(25, 1) & 0xFF, image->argb(25, 18) & 0xFF);  // blue towards the bottom
  // Inside the gradient box the red byte falls from near white at y 11 to near black at y 18.
  EXPECT_GT(image->argb(35, 11) & 0xFF0000, image->argb(35, 18) & 0xFF0000);  // white to black

  // Four beats of 0.1 s (a note, a rest, a note held twice) at 22050 Hz, 16 bits.
  ASSERT_EQ(runprogram({"unzip", "-q", (src.data / "sfx.dat").string(), "-d", out.path()})
                .status,
            0);
  std::string wav = readfile(out / "tune.wav");
  // The data chunk's size field is the 4 bytes after its tag, read little-endian.
  auto data = wav.find("data");
  ASSERT_NE(data, std::string::npos);
  auto le = [&](std::size_t at) {
    return static_cast<unsigned char>(wav[at]) | static_cast<unsigned char>(wav[at + 1]) << 8 |
           static_cast<unsigned char>(wav[at + 2]) << 16 |
           static_cast<unsigned>(static_cast<unsigned char>(wav[at + 3])) << 24;
  };
  // 4 × 2205 samples × 2 bytes = 17640 bytes.
  EXPECT_EQ(le(data + 4), 4u * 2205u * 2u);
}
