// Games written in another code page than 1252, played by the player: the
// fonts' character set chooses how the texts are read, so their letters are
// drawn with the right glyphs (read back from the shot against the game's own
// font sheets), the title names its folder in the right letters, a typed
// letter is kept as its byte in that code page, and --codepage overrides it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <future>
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
// drawn for charset, and body as its main loop.
std::map<std::string, std::string> inpage(int codepage, const std::string& title, int charset,
                                          const std::string& body) {
  const std::string fixture = test::fixturepath("minimal");
  std::string cfg = readfile(fs::path(fixture) / "build.cfg");
  cfg.replace(cfg.find("title = Minimal Fixture"), 23, "title = " + title);
  cfg += "codepage = " + std::to_string(codepage) + "\n";
  std::string settings = readfile(fs::path(fixture) / "game.001");
  const std::string font = "Standard;DejaVu Sans;12;0;0;0;0;0;500;1";
  settings.replace(settings.find(font), font.size(),
                   "Standard;DejaVu Sans;12;0;0;" + std::to_string(charset) + ";0;0;500;1");
  // The German text has a letter most code pages lack.
  std::string languages = readfile(fs::path(fixture) / "game.004");
  const std::string german = "Schl\u00FCssel";
  languages.replace(languages.find(german), german.size(), "Schluessel");
  auto files = test::minimalwithloop(body);
  files["build.cfg"] = cfg;
  files["game.001"] = settings;
  files["game.004"] = languages;
  return files;
}

// The game of inpage whose main loop shows three letters as text lines at
// (10, 10), (40, 10) and (70, 10). It opens a text entry for the variable who;
// once the entry has ended with who the letter typed, who is shown at
// (130, 10) and saved in slot 2.
std::map<std::string, std::string> variant(int codepage, const std::string& title, int charset,
                                           const std::string& letters, const std::string& typed) {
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
  return inpage(codepage, title, charset, body);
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

// Runs the player for ticks ticks with a shot after the last and a log.
Played playfor(const fs::path& data, const fs::path& work, int ticks,
               const std::vector<std::string>& extra = {}) {
  fs::create_directories(work);
  const fs::path shot = work / "shot.png";
  std::vector<std::string> args = {"--ticks", std::to_string(ticks), "--shot",
                                   std::to_string(ticks) + ":" + shot.string(), "--log",
                                   (work / "log.txt").string()};
  args.insert(args.end(), extra.begin(), extra.end());
  Played p{runprogram(test::ownfoldersplayer(work, data, args)), std::nullopt, work / "home"};
  std::string why;
  p.shot = loadimage(shot.string(), why);
  EXPECT_TRUE(p.shot) << why;
  return p;
}

// Every line of a log that the player wrote itself begins with the mark "¦" in
// UTF-8, and some line does.
void expectmarkedlog(const fs::path& log) {
  std::istringstream lines(readfile(log));
  int marked = 0;
  std::string wrong;  // a line whose mark is the letter of 0xA6
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("\uFF66") || line.starts_with("\u0E06")) wrong = line;
    marked += line.starts_with("\u00A6");
  }
  EXPECT_EQ(wrong, "");
  EXPECT_GT(marked, 0) << readfile(log);
}

// The window's pixels in rows top .. top + rows - 1.
std::vector<std::uint32_t> band(const Image& shot, int top, int rows) {
  std::vector<std::uint32_t> pixels;
  for (int y = top; y < top + rows; ++y)
    for (int x = 0; x < shot.width; ++x) pixels.push_back(shot.argb(x, y));
  return pixels;
}

// Code page 932 reads a lead byte and its trail byte as one character: a kanji
// the Japanese font has no glyph for is one space glyph, and what follows stands
// where it would after a space.
TEST(CodePageRun, JapaneseTextDrawsEachKanjiAsOneSpace) {
  auto game = [](const std::string& line) {
    return BuiltGame("minimal", inpage(932, "Bars", 9, "textout(a;" + line + ";10;10;1;255;255;255)\n"));
  };
  // "Aｱｲｳ漢-zﾟ表": 表 ends with the byte of "\".
  const BuiltGame kanji = game("A\uFF71\uFF72\uFF73\u6F22-z\uFF9F\u8868");
  const BuiltGame spaces = game("A\uFF71\uFF72\uFF73 -z\uFF9F ");
  ASSERT_TRUE(kanji.ok()) << kanji.result().output;
  ASSERT_TRUE(spaces.ok()) << spaces.result().output;
  const FontPack font(kanji.data());
  ASSERT_FALSE(font.sheets.empty());
  const Played k = playfor(kanji.data(), kanji.folder() / "run", 400);
  const Played s = playfor(spaces.data(), spaces.folder() / "run", 400);
  ASSERT_EQ(k.result.status, 0) << k.result.output;
  ASSERT_EQ(s.result.status, 0) << s.result.output;
  ASSERT_TRUE(k.shot && s.shot);
  EXPECT_EQ(font.readback(*k.shot, 10, 10), 'A');
  EXPECT_TRUE(band(*k.shot, 10, font.cellheight) == band(*s.shot, 10, font.cellheight));
  expectmarkedlog(kanji.folder() / "run" / "log.txt");
}

// The line of a save that stores the variable name ("i;name;value;...").
std::string savedvariable(const std::string& save, const std::string& name) {
  const std::size_t at = save.find("\ni;" + name + ";");
  if (at == std::string::npos) return {};
  return save.substr(at + 1, save.find('\r', at + 1) - at - 1);
}

// The value of a number variable in a save, or -1 when it has none.
int savednumber(const std::string& save, const std::string& name) {
  const std::string line = savedvariable(save, name);
  if (line.empty()) return -1;
  return std::stoi(line.substr(2 + name.size() + 1));
}

// The minimal fixture in 932 with texts whose characters' trail bytes are
// "{" (ボ 83 7B), "[" (ー 81 5B), "}" (マ 83 7D), "\" (ソ 83 5C), "|" (ポ 83 7C),
// "]" (ゾ 83 5D) and "A" (ア 83 41), or, for the picture to compare with, a
// space in place of each: text lines, a speech, a text variable with such a
// name, event blocks of both rooms and true and false conditions holding them.
// The counters say which statements ran; the game saves in slot 1, loads it
// and saves again in slot 2.
std::map<std::string, std::string> japanesescripts(bool kanji) {
  auto k = [kanji](const char* utf8, const char* plain) { return std::string(kanji ? utf8 : plain); };
  const std::string body =
      "if_num(phase;0)\n{\nsetnum(phase;1)\nsetnum(n;5)\n"
      "textout(t1;A" + k("ボ", " ") + "B" + k("ー", " ") + "C" + k("マ", " ") + "D;10;10;1;255;255;255)\n"
      "setstring(w" + k("ア", "a") + ";A" + k("ー", " ") + "[n]B" + k("ボ", " ") + "z)\n"
      "textout(v2;<" + k("ー", " ") + "[n]" + k("ー", " ") + k("ゾ", " ") + "[w" + k("ア", "a") + "]>;10;40;1;255;255;255)\n"
      "if_num(n;2)\n{\ntextout(r;R" + k("マ", " ") + "x;10;130;1;255;255;255)\nsetnum(wrong;[wrong]+1)\n}\n"
      "if_num(n;2)\n{\ntextout(q;Q" + k("ボ", " ") + "x;10;130;1;255;255;255)\nsetnum(wrong;[wrong]+10)\n}\n"
      "if_num(n;5)\n{\ntextout(s;S" + k("ボ", " ") + "x;10;160;1;255;255;255)\nsetnum(right;[right]+1)\n}\n"
      "if_num(n;2)\ntextout(p;P" + k("ゾ", " ") + "x;10;130;1;255;255;255)\n"
      "setnum(after;1)\nloadroom(cellar)\n}\n"
      "if_num(cellarin;1)\n{\nif_num(saved;0)\n{\nsetnum(saved;1)\nsavegame(1)\n}\n}\n"
      "if_num(saved;1)\n{\nloadnum(loads)\nif_num(loads;1)\n{\nsetnum(saved;2)\nsavegame(2)\n"
      "offspeech(16;12;I" + k("ソ", " ") + "J" + k("ー", " ") + "K" + k("ポ", " ") + "L;dontwait)\n}\n"
      "if_num(saved;1)\n{\nsetnum(loads;1)\nsavenum(loads)\nloadgame(1)\n}\n}\n";
  auto files = inpage(932, "Bars", 9, body);
  std::string& scripts = files["game.003"];
  const std::string rooms = scripts.substr(0, scripts.find("//Cutscene intro"));
  scripts.replace(0, rooms.size(),
                  "Quovex game scripts\n-\n//Room hall\non(enter)\n{\nplaymusic(theme)\n"
                  "textout(h;H" + k("マ", " ") + "x;10;100;1;255;255;255)\nsetnum(hallin;[hallin]+1)\n}\n"
                  "on(exit)\n{\nstopmusic()\nsetnum(hallout;[hallout]+1)\n}\n"
                  "//Room cellar\non(enter)\n{\nplaysound(door)\n"
                  "textout(l;L" + k("ボ", " ") + "x;10;70;1;255;255;255)\nsetnum(cellarin;[cellarin]+1)\n}\n"
                  "on(exit)\n{\nsetnum(cellarout;[cellarout]+1)\n}\n");
  return files;
}

// A lead byte and its trail byte are one character wherever a script is read:
// no trail byte is a brace, a bracket or a letter. The texts draw one space
// per double-byte character, each block runs exactly its own statements, and
// the save holds the texts and the variable byte for byte, also once loaded.
TEST(CodePageRun, JapaneseScriptsKeepTheirCharactersAndTheirBlocks) {
  const BuiltGame kanji("minimal", japanesescripts(true));
  const BuiltGame spaces("minimal", japanesescripts(false));
  ASSERT_TRUE(kanji.ok()) << kanji.result().output;
  ASSERT_TRUE(spaces.ok()) << spaces.result().output;
  // Shots while the speech shows, and after.
  auto shots = [](const BuiltGame& game) {
    std::vector<std::string> args;
    for (int tick = 100; tick < 400; tick += 10)
      args.insert(args.end(), {"--shot", std::to_string(tick) + ":" + (game.folder() / "run" / (std::to_string(tick) + ".png")).string()});
    return args;
  };
  const Played k = playfor(kanji.data(), kanji.folder() / "run", 400, shots(kanji));
  const Played s = playfor(spaces.data(), spaces.folder() / "run", 400, shots(spaces));
  ASSERT_EQ(k.result.status, 0) << k.result.output;
  ASSERT_EQ(s.result.status, 0) << s.result.output;
  ASSERT_TRUE(k.shot && s.shot);
  EXPECT_TRUE(band(*k.shot, 0, k.shot->height) == band(*s.shot, 0, s.shot->height))
      << readfile(kanji.folder() / "run" / "log.txt");
  int speaking = 0;  // shots showing the speech, which the last one no longer does
  for (int tick = 100; tick < 400; tick += 10) {
    std::string why;
    const auto at = [&](const BuiltGame& game) {
      return loadimage((game.folder() / "run" / (std::to_string(tick) + ".png")).string(), why);
    };
    const std::optional<Image> kshot = at(kanji), sshot = at(spaces);
    ASSERT_TRUE(kshot && sshot) << why;
    EXPECT_TRUE(band(*kshot, 0, kshot->height) == band(*sshot, 0, sshot->height)) << "tick " << tick;
    speaking += band(*kshot, 90, 20) != band(*k.shot, 90, 20) && band(*kshot, 0, 20) == band(*k.shot, 0, 20);
  }
  EXPECT_GT(speaking, 0);

  const fs::path saves = gamefolder(k, "Bars") / "saves";
  const std::string first = readfile(saves / "save.001"), second = readfile(saves / "save.002");
  ASSERT_FALSE(first.empty()) << readfile(kanji.folder() / "run" / "log.txt");
  ASSERT_FALSE(second.empty()) << readfile(kanji.folder() / "run" / "log.txt");
  for (const std::string* save : {&first, &second}) {
    EXPECT_NE(save->find("A\x83\x7B" "B\x81\x5B" "C\x83\x7D" "D"), std::string::npos);
    EXPECT_NE(save->find("<\x81\x5B" "5\x81\x5B\x83\x5D" "A\x81\x5B" "5B\x83\x7Bz>"), std::string::npos);
    EXPECT_EQ(savedvariable(*save, "w\x83\x41"), "i;w\x83\x41;0;yes;A\x81\x5B" "5B\x83\x7Bz;0");
    EXPECT_EQ(savednumber(*save, "hallin"), 1);
    EXPECT_EQ(savednumber(*save, "hallout"), 1);
    EXPECT_EQ(savednumber(*save, "cellarin"), 1);
    EXPECT_EQ(savednumber(*save, "cellarout"), -1);
    EXPECT_EQ(savednumber(*save, "wrong"), -1);
    EXPECT_EQ(savednumber(*save, "right"), 1);
    EXPECT_EQ(savednumber(*save, "after"), 1);
  }
  EXPECT_EQ(savednumber(second, "saved"), 2);
}

// A double-byte character typed comes as its lead byte, then its trail byte,
// and is one character of the entry: its trail byte may be a brace or a
// bracket, Backspace takes it whole, and the entry's length counts it once.
TEST(CodePageRun, JapaneseTypedTextIsWholeCharacters) {
  const std::string body =
      "if_bool(dooropen;true)\n{\nsetbool(dooropen;false)\n"
      "entertext([who];100;60;1;4;255;255;255)\n}\n"
      "if_string(who;\u30DCA\u30DE\u80FD)\n{\nif_num(saved;0)\n{\nsetnum(saved;1)\nsavegame(2)\n}\n}\n";
  const BuiltGame game("minimal", inpage(932, "Bars", 9, body));
  ASSERT_TRUE(game.ok()) << game.result().output;
  const fs::path work = game.folder() / "run", events = work / "typed.events";
  fs::create_directories(work);
  // ボ A ー, Backspace, マ 能, then Z past the four characters the entry takes,
  // and Enter.
  std::string typed;
  int tick = 400;
  for (int b : {0x83, 0x7B, int{'A'}, 0x81, 0x5B, 8, 0x83, 0x7D, 0x94, 0x5C, int{'Z'}})
    typed += std::to_string(tick++) + " keypress " + std::to_string(b) + "\n";
  test::writefile(events, typed + "420 keydown 13\n421 keyup 13\n");
  const Played p = playfor(game.data(), work, 500, {"--events", events.string()});
  ASSERT_EQ(p.result.status, 0) << p.result.output;
  const std::string save = readfile(gamefolder(p, "Bars") / "saves" / "save.002");
  EXPECT_EQ(savedvariable(save, "who"), "i;who;0;yes;\x83\x7B" "A\x83\x7D\x94\x5C;0") << readfile(work / "log.txt");
}

// The developer console's line takes typed double-byte characters whole too:
// a trail byte "{" or "[" after its lead is kept, and Backspace takes the
// character. The line typed runs as a statement, and the save shows its text.
TEST(CodePageRun, JapaneseTypedConsoleLinesAreWholeCharacters) {
  const BuiltGame game("minimal", inpage(932, "Bars", 9, ""));
  ASSERT_TRUE(game.ok()) << game.result().output;
  const fs::path work = game.folder() / "run", events = work / "typed.events";
  fs::create_directories(work);
  std::string typed;
  int tick = 200;
  const auto line = [&](const std::vector<int>& bytes) {
    typed += std::to_string(tick) + " keydown 220\n" + std::to_string(tick) + " keyup 220\n";
    for (int b : bytes) typed += std::to_string(tick) + " keypress " + std::to_string(b) + "\n";
    typed += std::to_string(tick) + " keydown 13\n" + std::to_string(tick) + " keyup 13\n" +
             std::to_string(tick) + " keydown 220\n" + std::to_string(tick) + " keyup 220\n";
    tick += 10;
  };
  const auto ascii = [](std::string_view text) { return std::vector<int>(text.begin(), text.end()); };
  // setstring(w;ボAー<Backspace>マ), then savegame(2).
  std::vector<int> set = ascii("setstring(w;");
  for (int b : {0x83, 0x7B, int{'A'}, 0x81, 0x5B, 8, 0x83, 0x7D, int{')'}}) set.push_back(b);
  line(set);
  line(ascii("savegame(2)"));
  test::writefile(events, typed);
  std::vector<std::string> argv = test::ownfoldersplayer(
      work, game.data(), {"--ticks", "300", "--events", events.string(), "--log", (work / "log.txt").string()});
  // Developer mode is asked for only as the player's first argument.
  argv.insert(std::find(argv.begin(), argv.end(), test::playerpath()) + 1, "-devmode");
  const test::ProgramResult r = runprogram(argv);
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string save = readfile(work / "home" / "Documents" / "Quovex Games" / "Bars" / "saves" / "save.002");
  EXPECT_EQ(savedvariable(save, "w"), "i;w;0;yes;\x83\x7B" "A\x83\x7D;0") << readfile(work / "log.txt");
}

// A bad value in config.cfg, in the game's code page, is named in the message
// in UTF-8: 表 (95 5C) stays one character, its trail byte no backslash to double.
TEST(CodePageRun, AJapaneseConfigValueIsNamedInItsCharacters) {
  const BuiltGame game("minimal", inpage(932, "Bars", 9, ""));
  ASSERT_TRUE(game.ok()) << game.result().output;
  const fs::path work = game.folder() / "run";
  const fs::path folder = work / "home" / "Documents" / "Quovex Games" / "Bars";
  fs::create_directories(folder);
  test::writefile(folder / "config.cfg", "Screenmode = \x95\x5C\\1\n");
  const test::ProgramResult r = runprogram(test::ownfoldersplayer(work, game.data(), {"--ticks", "1"}));
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("config.cfg: Screenmode \"\u8868\\\\1\" is not a whole number\n"), std::string::npos)
      << r.output;
}

// A speech's reading time counts characters: three of two bytes each last as
// long as three ASCII letters. A text line, shown before they start, says
// which speech runs, read back from a shot of every tick.
TEST(CodePageRun, AJapaneseSpeechLastsItsCharacters) {
  const BuiltGame game("minimal", inpage(932, "Bars", 9,
                                         "if_num(done;0)\n{\nsetnum(done;1)\ntextout(a;W;10;10;1;255;255;255)\n"
                                         "speech(hero;xyz)\ntextout(a;X;10;10;1;255;255;255)\n"
                                         "speech(hero;\u30A2\u30A4\u30A6)\ntextout(a;Y;10;10;1;255;255;255)\n"
                                         "speech(hero;abc)\ntextout(a;Z;10;10;1;255;255;255)\n}\n"));
  ASSERT_TRUE(game.ok()) << game.result().output;
  const FontPack font(game.data());
  ASSERT_FALSE(font.sheets.empty());
  const fs::path work = game.folder() / "run";
  constexpr int ticks = 700;
  std::vector<std::string> shots;
  for (int tick = 1; tick < ticks; ++tick)
    shots.insert(shots.end(), {"--shot", std::to_string(tick) + ":" + (work / (std::to_string(tick) + ".png")).string()});
  const Played p = playfor(game.data(), work, ticks, shots);
  ASSERT_EQ(p.result.status, 0) << p.result.output;
  std::map<int, int> shown;  // glyph -> ticks
  for (int tick = 1; tick < ticks; ++tick) {
    std::string why;
    const std::optional<Image> shot = loadimage((work / (std::to_string(tick) + ".png")).string(), why);
    ASSERT_TRUE(shot) << why;
    ++shown[font.readback(*shot, 10, 10)];
  }
  EXPECT_GT(shown['X'], 50);
  EXPECT_EQ(shown['X'], shown['Y']) << shown['W'] << " " << shown['Z'];
  EXPECT_GT(shown['Z'], 0);
}

// Replaces every `from` in text by `to`; false when there is none.
bool replaceall(std::string& text, const std::string& from, const std::string& to) {
  bool any = false;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
    any = true;
  }
  return any;
}

// Images named in their own characters, in an archive that names its members
// in 932 as an editor on a Japanese system writes them (the builder does so
// for a 932 game): the cellar's background 表ア (95 5C 83 41: a "\" and an "A"
// as trail bytes) and the lamp's frames ソボ (83 5C 83 7B) are drawn as the
// same pictures under plain names are, and the damaged key picture 能 (94 5C)
// is named in the log in UTF-8.
TEST(CodePageRun, JapaneseImageNamesAreFound) {
  const std::string body = "setnum(t;[t]+1)\nif_num(t;100)\nloadroom(cellar)\n";
  auto named = [&](bool kanji) {
    auto files = inpage(932, "Bars", 9, body);
    const fs::path fixture = test::fixturepath("minimal");
    std::string settings = files["game.001"], elements = readfile(fixture / "game.002");
    std::string recipes = readfile(fixture / "images" / "recipes.txt");
    recipes.erase(recipes.find("key.png:"), recipes.find('\n', recipes.find("key.png:")) + 1 - recipes.find("key.png:"));
    const std::string key = kanji ? "\u80FD" : "key";
    files["images/" + key + ".png"] = "not a picture";
    if (kanji) {
      const std::string cellar = "\u8868\u30A2", lamp = "\u30BD\u30DC";
      EXPECT_TRUE(replaceall(settings, "cellar\nC:\\Games\\Minimal\\cellar.png", cellar + "\nC:\\Games\\Minimal\\" + cellar + ".png"));
      EXPECT_TRUE(replaceall(settings, "lamp\nC:\\Games\\Minimal\\lamp.png", lamp + "\nC:\\Games\\Minimal\\" + lamp + ".png"));
      EXPECT_TRUE(replaceall(settings, "key\nC:\\Games\\Minimal\\key.png", key + "\nC:\\Games\\Minimal\\" + key + ".png"));
      EXPECT_TRUE(replaceall(elements, "100\ncellar\n", "100\n" + cellar + "\n"));
      EXPECT_TRUE(replaceall(elements, "\nlamp\n\n0;0;0;0;", "\n" + lamp + "\n\n0;0;0;0;"));
      EXPECT_TRUE(replaceall(elements, "//Item key\nkey;", "//Item key\n" + key + ";"));
      EXPECT_TRUE(replaceall(recipes, "cellar.png:", cellar + ".png:"));
      EXPECT_TRUE(replaceall(recipes, "lamp.png:", lamp + ".png:"));
    }
    files["game.001"] = settings;
    files["game.002"] = elements;
    files["images/recipes.txt"] = recipes;
    return files;
  };
  const BuiltGame kanji("minimal", named(true));
  const BuiltGame plain("minimal", named(false));
  ASSERT_TRUE(kanji.ok()) << kanji.result().output;
  ASSERT_TRUE(plain.ok()) << plain.result().output;
  // The archive holds the names in 932, not marked as UTF-8.
  EXPECT_NE(readfile(kanji.data() / "gfx.dat").find("\x95\x5C\x83\x41.png"), std::string::npos);

  constexpr int ticks = 600;
  auto shots = [&](const BuiltGame& game) {
    std::vector<std::string> args;
    for (int tick = 50; tick < ticks; tick += 50)
      args.insert(args.end(), {"--shot", std::to_string(tick) + ":" + (game.folder() / "run" / (std::to_string(tick) + ".png")).string()});
    return args;
  };
  const Played k = playfor(kanji.data(), kanji.folder() / "run", ticks, shots(kanji));
  const Played p = playfor(plain.data(), plain.folder() / "run", ticks, shots(plain));
  ASSERT_EQ(k.result.status, 0) << k.result.output;
  ASSERT_EQ(p.result.status, 0) << p.result.output;
  int lamp = 0, cellar = 0;  // shots of the plain game showing them
  for (int tick = 50; tick < ticks; tick += 50) {
    std::string why;
    const auto at = [&](const BuiltGame& game) {
      return loadimage((game.folder() / "run" / (std::to_string(tick) + ".png")).string(), why);
    };
    const std::optional<Image> kshot = at(kanji), pshot = at(plain);
    ASSERT_TRUE(kshot && pshot) << why;
    EXPECT_TRUE(band(*kshot, 0, kshot->height) == band(*pshot, 0, pshot->height)) << "tick " << tick;
    lamp += (pshot->argb(210, 126) & 0xFFFFFF) == 0xFFE060u;
    // The cellar's #202028 under its light 160;160;200.
    constexpr std::uint32_t lit = (0x20u * 160 / 255) << 16 | (0x20u * 160 / 255) << 8 | (0x28u * 200 / 255);
    cellar += (pshot->argb(5, 5) & 0xFFFFFF) == lit;
  }
  EXPECT_GT(lamp, 0);
  EXPECT_GT(cellar, 0);
  const std::string log = readfile(kanji.folder() / "run" / "log.txt");
  const std::string picture = (kanji.folder() / "run" / "run" / "Bars" / "\u80FD.png").string();
  EXPECT_NE(log.find("\u00A6Image not loaded: " + picture + ": "), std::string::npos) << log;
}

// The title names the user folder in its own characters: titles that differ
// only in their kanji are two games, with two folders, locks and saves.
TEST(CodePageRun, KanjiTitlesNameTheirOwnFolders) {
  const BuiltGame game("minimal", inpage(932, "Bars", 9,
                                         "if_num(saved;0)\n{\nsetnum(saved;1)\nsavegame(2)\n}\n"));
  ASSERT_TRUE(game.ok()) << game.result().output;
  struct Title {
    std::string bytes, folder;
  } titles[] = {
      {"Bars \xB6\xC5\x8A\xBF\x8E\x9A\x95\x5C", "Bars \uFF76\uFF85\u6F22\u5B57\u8868"},  // 表: 95 5C
      {"Bars \x83\x41\x83\x43", "Bars \u30A2\u30A4"},
      {"Bars \x81\x41\x81\x43", "Bars \u3001\uFF0C"},
  };
  const fs::path work = game.folder() / "titles";
  fs::create_directories(work);
  std::vector<std::future<test::ProgramResult>> runs;
  for (std::size_t i = 0; i < std::size(titles); ++i) {
    const fs::path data = work / ("data" + std::to_string(i));
    fs::copy(game.data(), data, fs::copy_options::recursive);
    std::string nfo = readfile(data / "game.nfo");
    nfo.replace(0, nfo.find('\r') == std::string::npos ? nfo.find('\n') : nfo.find('\r'), titles[i].bytes);
    test::writefile(data / "game.nfo", nfo);
    // All at once, sharing one home and one runtime folder.
    runs.push_back(std::async(std::launch::async, [&work, data] {
      return runprogram(test::ownfoldersplayer(work, data, {"--ticks", "300"}));
    }));
  }
  for (std::size_t i = 0; i < std::size(titles); ++i) {
    const test::ProgramResult r = runs[i].get();
    EXPECT_EQ(r.status, 0) << titles[i].folder << ": " << r.output;
    const fs::path folder = work / "home" / "Documents" / "Quovex Games" / titles[i].folder;
    EXPECT_TRUE(fs::is_regular_file(folder / "saves" / "save.002")) << folder;
  }
}

// Paths in messages stand as they are on disk, whatever the code page: the
// saves folder that cannot be made, and a picture that does not load.
TEST(CodePageRun, FileNamesInMessagesAreAsOnDisk) {
  struct Case {
    int codepage, charset;
    std::string title;
  } cases[] = {{1251, 2, "\u0418\u0433\u0440\u0430"}, {1252, 0, "Caf\u00E9"}};
  std::string recipes = readfile(fs::path(test::fixturepath("minimal")) / "images" / "recipes.txt");
  recipes.erase(recipes.find("key.png:"), recipes.find('\n', recipes.find("key.png:")) + 1 - recipes.find("key.png:"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    auto files = inpage(c.codepage, c.title, c.charset, "");
    files["images/recipes.txt"] = recipes;
    files["images/key.png"] = "not a picture";
    const BuiltGame game("minimal", files);
    ASSERT_TRUE(game.ok()) << game.result().output;
    const fs::path work = game.folder() / "run";
    // A file stands where the saves folder goes.
    const fs::path folder = work / "home" / "Documents" / "Quovex Games" / c.title;
    fs::create_directories(folder);
    test::writefile(folder / "saves", "in the way");
    const Played p = playfor(game.data(), work, 50);
    ASSERT_EQ(p.result.status, 0) << p.result.output;
    const std::string log = readfile(work / "log.txt");
    const std::string saves = (folder / "saves").string();
    EXPECT_NE(log.find("\u00A6the game cannot be saved: " + saves + ": "), std::string::npos) << log;
    EXPECT_NE(p.result.output.find("player: warning: the game cannot be saved: " + saves + ": "),
              std::string::npos) << p.result.output;
    const std::string picture = (work / "run" / c.title / "key.png").string();
    EXPECT_NE(log.find("\u00A6Image not loaded: " + picture + ": "), std::string::npos) << log;
  }
}

// An image sequence whose name is Cyrillic plays its frames under 1251.
TEST(CodePageRun, ACyrillicSequencePlays) {
  std::string recipes = readfile(fs::path(test::fixturepath("minimal")) / "images" / "recipes.txt");
  recipes += "\u043A\u043B\u044E\u04471.png: image 320x200 #ff0000\n"
             "\u043A\u043B\u044E\u04472.png: image 320x200 #ff0000\n";
  auto files = inpage(1251, "Bars", 2,
                      "if_num(played;0)\n{\nsetnum(played;1)\nplayanimation(\u043A\u043B\u044E\u0447;1)\n}\n");
  files["images/recipes.txt"] = recipes;
  const BuiltGame game("minimal", files);
  ASSERT_TRUE(game.ok()) << game.result().output;
  // The sequence shows for two seconds once the main loop runs.
  const fs::path work = game.folder() / "run";
  std::vector<std::string> shots;
  for (int tick = 100; tick < 500; tick += 50)
    shots.insert(shots.end(), {"--shot", std::to_string(tick) + ":" + (work / (std::to_string(tick) + ".png")).string()});
  const Played p = playfor(game.data(), work, 500, shots);
  ASSERT_EQ(p.result.status, 0) << p.result.output;
  int red = 0;
  for (int tick = 100; tick < 500; tick += 50) {
    std::string why;
    const std::optional<Image> shot = loadimage((work / (std::to_string(tick) + ".png")).string(), why);
    ASSERT_TRUE(shot) << why;
    red += (shot->argb(160, 150) & 0xFFFFFF) == 0xFF0000u;
  }
  EXPECT_GT(red, 0) << readfile(work / "log.txt");
}

// Under 874, where the mark's byte is a Thai letter, the log still writes "¦".
TEST(CodePageRun, TheLogMarksThePlayersLinesUnder874) {
  const BuiltGame game("minimal", inpage(1252, "Bars", 0, ""));
  ASSERT_TRUE(game.ok()) << game.result().output;
  const Played p = playfor(game.data(), game.folder() / "run", 20, {"--codepage", "874"});
  ASSERT_EQ(p.result.status, 0) << p.result.output;
  expectmarkedlog(game.folder() / "run" / "log.txt");
}

TEST(CodePageRun, AnUnknownCodePageIsABadCommandLine) {
  const auto r = runprogram({test::playerpath(), "--codepage", "1249", "--headless"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("player: error: --codepage: \"1249\" is not a code page the player knows"),
            std::string::npos)
      << r.output;
}

}  // namespace
}  // namespace qv
