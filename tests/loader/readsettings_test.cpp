/*
 * Tests the reader of game.001, the settings member, built by fixtures::settings, whose Settings
 * wrapper finds lines by section header or by position. The tests cover the version number table
 * and the code page derived from the fonts' character sets. They read a whole member field by
 * field and check single edited lines, including ones that must throw "not a number" at the right
 * member line. They also cover cuts at every length, missing section headers and lists beyond
 * their capacity. SettingsTest adds nothing to LoaderTest and only gives these tests a name.
 */
#include "gamedata/memberreader.h"
#include "gamedata/memberreaders.h"
#include "loadertest.h"
#include "memberfixtures.h"

namespace qv {
namespace {

using fixtures::Settings;

class SettingsTest : public LoaderTest {};

TEST(Version, TextsAcceptedAndRefused) {
  struct Case {
    const char* text;
    double number;
  } cases[] = {{"3.4", 24}, {"3.3", 23}, {"1.5", 5}, {"1.1", 1}, {"1.4", 4}, {"9.9", 4.5},
               {"1.0", 0},  {"3.5", 0},  {"",    0}, {"3,4", 0}, {"x.y", 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(versionnumber(c.text), c.number) << c.text;
}

// The code page of the game's texts is the one its fonts' character sets share.
TEST(FontsCodePage, TheOneCodePageEveryFontWasDrawnFor) {
  // A semicolon-separated font line whose sixth field is the character set.
  auto font = [](const std::string& charset) { return "a;b;c;d;e;" + charset + ";g;h;500;"; };
  struct Case {
    StringList fonts;
    int codepage;
  } cases[] = {
      {{}, 1252},
      {{font("")}, 1252},
      {{font("0")}, 1252},
      {{font("1")}, 1250},
      {{font("2"), font("2"), font("2")}, 1251},
      {{font("3")}, 1253},
      {{font("8")}, 1258},
      {{font("9")}, 932},
      {{font("12")}, 1252},               // beyond the sets: western, as the loader reads it
      {{font("2"), font("0")}, 1252},     // a mix of sets
      {{font("2"), font("")}, 1252},
      {{font("2"), font("1"), font("2")}, 1252},
      {{font("2"), font("two")}, 1252},   // the loader reports the line
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fontscodepage(fixtures::settings(c.fonts).lines), c.codepage)
        << (c.fonts.empty() ? "no fonts" : c.fonts.back());
  }
  // A member cut off within its font lines.
  EXPECT_EQ(fontscodepage({"3.4", "x", "x", "x", font("2")}), 1252);
}

// Reads the fixture member whole; its values are checked one by one, and no message may appear.
TEST_F(SettingsTest, ReadsAWholeMember) {
  Settings s = fixtures::settings();
  readsettings(s.lines);
  EXPECT_EQ(mv.fontcount, 1);
  EXPECT_EQ(mv.gamefonts[1].charset, 0);
  EXPECT_EQ(mv.gamefonts[1].charsetname, "westerneurope");
  EXPECT_EQ(mv.gamefonts[1].fading, 25);
  EXPECT_EQ(mv.firstcutscene, "intro");
  EXPECT_EQ(mv.mainscriptname, "main");
  EXPECT_EQ(mv.transitionstyle, 2);
  // flags "01010101" at 10..17
  EXPECT_FALSE(mv.menutextonoff);
  EXPECT_TRUE(mv.linkitemcursor);
  EXPECT_FALSE(mv.actionlineenabled);
  EXPECT_TRUE(mv.taskbarshown);
  EXPECT_TRUE(mv.smoothscaling);
  EXPECT_TRUE(mv.taskbartop);
  EXPECT_FALSE(mv.itemcountshown);
  EXPECT_EQ(mv.taskbarheight, 880);  // 2 x 480 - 80 with the bar on top
  EXPECT_EQ(mv.taskbarsize, 80);
  EXPECT_EQ(mv.taskbarroomname, "bar");
  EXPECT_EQ(mv.taskbarmode, 1);
  EXPECT_EQ(mv.taskbarrest, 20);
  EXPECT_TRUE(mv.mousestate.intelligent);
  EXPECT_TRUE(mv.mousestate.usewheel);
  EXPECT_EQ(mv.menufadetime, 25);
  EXPECT_EQ(mv.textscenefadetime, 50);
  EXPECT_EQ(mv.panelalpha, 128);  // 50 x 2.55 lies just below 127.5
  EXPECT_EQ(mv.taskbaralpha, 128u << 24);
  EXPECT_EQ(mv.menuframecolor, 0xFF0000);  // swapped
  EXPECT_EQ(mv.menuboxcolor, 0x00FF00);
  EXPECT_EQ(mv.menutextcolor, 123);  // not swapped
  EXPECT_EQ(mv.offspeechcolor, 7);
  EXPECT_EQ(mv.infocolor, 16777215);
  EXPECT_EQ(mv.coinroomname, "Coin");
  EXPECT_EQ(mv.coinpopupfade, 40);
  EXPECT_EQ(mv.coinanchory, 240);
  EXPECT_EQ(mv.coinanchorx, 320);
  EXPECT_EQ(mv.dsps[25].name, "preset25");
  EXPECT_EQ(mv.dsps[25].typ, 1);
  EXPECT_FLOAT_EQ(mv.dsps[1].werte[36], 6.0f);
  EXPECT_EQ(mv.walkword, "walk to");
  EXPECT_EQ(mv.linkwordorigin, "with");
  EXPECT_EQ(mv.gamebools[1].name, "door_open");
  EXPECT_TRUE(mv.gamebools[1].checked);
  EXPECT_EQ(mv.gamebools[2].name, "lamp");
  EXPECT_FALSE(mv.gamebools[2].checked);
  EXPECT_EQ(mv.commandlist[1][1], "look");
  EXPECT_EQ(mv.commandlist[1][3], "Look at");
  EXPECT_EQ(mv.imagepool.name[0], "Room1");
  EXPECT_EQ(mv.imagepool.endung[0], "png");
  EXPECT_EQ(mv.soundcount, 11);
  EXPECT_EQ(mv.musicpool.name[0], "Theme");
  EXPECT_EQ(mv.musicpool.endung[0], "ogg");
  EXPECT_EQ(mv.musiccount, 1);
  EXPECT_EQ(mv.moviepool.endung[0], "mpeg");
  EXPECT_TRUE(messages.empty());
}

TEST_F(SettingsTest, LineValues) {
  struct Case {
    int line;  // G + line, or 0 for a font line
    std::string text;
    std::function<bool()> holds;
  } cases[] = {
      {0, "a;b;c;d;e;12;g;h;30;4", [] { return mv.gamefonts[1].charset == 0 && mv.gamefonts[1].fading == 2 &&
                                             mv.gamefonts[1].spacing == 4; }},
      {0, "a;b;c;d;e;2;g;h;10", [] { return mv.gamefonts[1].charsetname == "cyrillic" && mv.gamefonts[1].fading == 0; }},
      {25, "100", [] { return mv.panelalpha == 0; }},
      {25, "0", [] { return mv.panelalpha == 255 && mv.taskbaralpha == 0xFF000000u; }},
      {14, "flags:   00001000", [] { return !mv.smoothscaling && !mv.linearfilter; }},
      {14, "flags:   001", [] { return mv.actionlineenabled && mv.actionlineshown && !mv.taskbarshown; }},
      {18, "taskbar    : 080", [] { return mv.taskbarheight == 880; }},
      {21, "x;hide;2", [] { return mv.taskbarrest == 0 && mv.mousestate.donothing && !mv.mousestate.intelligent; }},
      {30, "offspeechcol:  7;255", [] { return mv.infocolor == 255; }},
      {42, "60", [] { return mv.coinpopupfade == 60; }},
      {13, "transition   : $", nullptr},
      {15, "five", nullptr},
      {29, "menutext:   $1F", [] { return mv.menutextcolor == 31; }},
  };
  for (auto& c : cases) {
    SetUp();
    Settings s = fixtures::settings();
    if (c.line == 0)
      s.lines[4] = c.text;
    else
      s.at(c.line) = c.text;
    if (c.holds) {
      readsettings(s.lines);
      EXPECT_TRUE(c.holds()) << c.line << ": " << c.text;
    } else {
      try {
        readsettings(s.lines);
        ADD_FAILURE() << "no error for " << c.text;
      } catch (const LoadError& e) {
        EXPECT_EQ(e.member, "game.001");
        // The error line is one-based, one past the zero-based index edited.
        EXPECT_EQ(e.line, static_cast<int>(s.g(c.line)) + 1);
        EXPECT_NE(e.reason.find("not a number"), std::string::npos) << e.what();
      }
    }
  }
}

TEST_F(SettingsTest, TaskbarBelowKeepsItsHeight) {
  Settings s = fixtures::settings();
  // Compared with the fixture's "01010101", one flag changes and puts the bar below, so its height
  // stays 80 instead of 880.
  s.at(14) = "flags:   01010001";
  readsettings(s.lines);
  EXPECT_EQ(mv.taskbarheight, 80);
}

TEST_F(SettingsTest, CellSizesFollowTheGameHeight) {
  struct Case {
    int height, cell;
    double half;
  } cases[] = {{200, 10, 5.0}, {600, 25, 12.5}, {480, 20, 10.0}};
  for (auto c : cases) {
    SetUp();
    mv.screenheight = c.height;
    readsettings(fixtures::settings().lines);
    EXPECT_EQ(mv.cellsize, c.cell);
    EXPECT_DOUBLE_EQ(mv.halfcellsize, c.half);
    EXPECT_DOUBLE_EQ(mv.curcellsize, c.cell);
  }
}

TEST_F(SettingsTest, CatalogueExtensions) {
  Settings s = fixtures::settings();
  std::size_t sounds = s.find("Music :");
  // Two sound pairs inserted before the music header raise the sound count from 11 to 13.
  s.lines.insert(s.lines.begin() + static_cast<long>(sounds), {"A", "a.wav", "B", "b.mp3"});
  s.lines.push_back("Clip");
  s.lines.push_back("clip.avi");
  s.lines.push_back("Last");  // a file-name line missing at the end: not stored
  readsettings(s.lines);
  EXPECT_EQ(mv.soundcount, 13);
  EXPECT_EQ(mv.moviepool.endung[1], "avi");
  EXPECT_EQ(mv.moviepool.name[2], "");
}

TEST_F(SettingsTest, EveryTruncationAndMissingTerminatorEndsWithAMessage) {
  Settings full = fixtures::settings();
  Watchdog dog(60);
  std::size_t musicend = full.find("Movie :");
  // Cuts each member length from one line up. Past the movie header every cut reads without error.
  // Before it, a cut throws "ends early" at line n + 1, unless it falls within the music
  // catalogue.
  for (std::size_t n = 1; n < full.lines.size(); ++n) {
    SetUp();
    StringList cut(full.lines.begin(), full.lines.begin() + static_cast<long>(n));
    if (n > musicend) {
      EXPECT_NO_THROW(readsettings(cut)) << n;  // the movie catalogue runs to the end
      continue;
    }
    try {
      readsettings(cut);
      // The music catalogue may end the member.
      EXPECT_GT(n, full.find("Music :")) << "no error at " << n;
    } catch (const LoadError& e) {
      EXPECT_EQ(e.line, static_cast<int>(n) + 1);
      EXPECT_NE(e.reason.find("ends early"), std::string::npos);
    }
  }
  // Removing any one of these headers makes the previous list run on, and the read throws.
  for (const char* term : {"Commands :", "Mediapool :", "Gamepool :", "Images :", "Sounds :", "Music :"}) {
    SetUp();
    Settings s = fixtures::settings();
    s.lines.erase(s.lines.begin() + static_cast<long>(s.find(term)));
    EXPECT_THROW(readsettings(s.lines), LoadError) << term;
  }
}

TEST_F(SettingsTest, ListsBeyondCapacityAreCutWithOneWarning) {
  Settings s = fixtures::settings();
  std::size_t at = s.find("Commands :");
  StringList bools;
  // The checks show that the last character of each entry is not part of the name.
  for (int i = 1; i <= 1005; ++i) bools.push_back("b" + std::to_string(i) + "0");
  s.lines.insert(s.lines.begin() + static_cast<long>(at), bools.begin(), bools.end());
  std::size_t cmds = s.find("Mediapool :");
  StringList pairs;
  for (int i = 1; i <= 22; ++i) {
    pairs.push_back("c" + std::to_string(i));
    pairs.push_back("C");
  }
  s.lines.insert(s.lines.begin() + static_cast<long>(cmds), pairs.begin(), pairs.end());
  readsettings(s.lines);
  // With the fixture's two booleans ahead of them, b1 to b998 fill slots 3 to 1000. Likewise,
  // after the fixture's one command, c1 to c19 fill slots 2 to 20.
  EXPECT_EQ(mv.gamebools[1000].name, "b998");
  EXPECT_EQ(mv.commandlist[20][1], "c19");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("more than 1000 booleans"), std::string::npos) << messages[0];
  EXPECT_NE(messages[1].find("more than 20 commands"), std::string::npos);
  // The warning names the member and the line where the cut happened.
  EXPECT_NE(messages[0].find("game.001, line "), std::string::npos);
}

}  // namespace
}  // namespace qv
