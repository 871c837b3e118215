/*
 * Tests the readers for scripts, walk maps, languages, sound lists and font metrics. ScriptsTest
 * first reads an elements member with an item, a character, a room character in cellar, a room
 * Cellar and an object Door1, so that script headers have something to attach to. Tests needing no
 * elements use LoaderTest alone. Problems either add a console message and drop lines, or throw
 * LoadError with the member and line.
 */
#include "gamedata/memberreader.h"
#include "gamedata/memberreaders.h"
#include "loadertest.h"
#include "memberfixtures.h"

namespace qv {
namespace {

namespace fx = fixtures;

class ScriptsTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    // The names differ in case from the headers used below ("KEY", "bob", "CELLAR"), so the
    // attachments show that matching ignores case.
    readelements(fx::elements(fx::join({fx::itemblock("Key"), fx::characterblock("hero"),
                                        fx::roomcharblock("Bob", "hero", "cellar", 1, 1, 1),
                                        fx::roomblock("Cellar"), fx::roomobjblock("Door1", "door")})));
  }
};

TEST_F(ScriptsTest, BlocksAttachToTheirElements) {
  // The blank line in the room script is dropped and the indented one kept. Cutscene names are
  // stored lower-cased. An object header names the object, then its room. The two walk-map headers
  // encode column and row with three digits each after '#' and with two digits each without it.
  StringList l = {"x", "x",
                  "//Room Cellar", "on enter", "", "  end",
                  "//Cutscene Intro",
                  "//Cutscene Talk", "say(hi)",
                  "//Item KEY", "use",
                  "//Character bob", "look",
                  "//Object door1;CELLAR", "open",
                  "//Walkmap #012034cellar", "cell new",
                  "//Walkmap 1234cellar", "cell old"};
  // The result is the number of cutscenes, here intro and Talk.
  EXPECT_EQ(readscripts(l), 2);
  EXPECT_EQ(mv.rooms[1].skript, (StringList{"on enter", "  end"}));
  EXPECT_EQ(mv.cutscenes[1].name, "intro");
  EXPECT_TRUE(mv.cutscenes[1].skript.empty());
  EXPECT_EQ(mv.cutscenes[2].skript, StringList{"say(hi)"});
  EXPECT_EQ(mv.gameitems[1].skript, StringList{"use"});
  EXPECT_EQ(mv.roomchars[1].charskript, StringList{"look"});
  EXPECT_EQ(mv.rooms[1].objekt.get()[1].skript, StringList{"open"});
  // Both walk-map forms name cell (12, 34); the older form comes last.
  EXPECT_EQ(mv.rooms[1].walkmap.get()[12][34].script.get(), StringList{"cell old"});
  EXPECT_TRUE(messages.empty());
}

TEST_F(ScriptsTest, UnknownElementsAndStrayHeadersDropTheirLines) {
  Watchdog dog(20);
  // Three lines are dropped with a message each: an unknown room, an unknown header and a walk-map
  // cell with column 200. The item script after them still attaches.
  StringList l = {"x", "x", "//Room nowhere", "a", "//Unknown", "b", "//Walkmap #200001cellar", "c",
                  "//Item key", "use"};
  readscripts(l);
  EXPECT_TRUE(mv.rooms[1].skript.empty());
  EXPECT_EQ(mv.gameitems[1].skript, StringList{"use"});
  EXPECT_EQ(messages.size(), 3u);
}

TEST_F(ScriptsTest, ShortAndBrokenMembers) {
  Watchdog dog(20);
  // Empty and header-only members give no cutscenes; a lone cutscene header gives one with an
  // empty script; a non-digit in a walk-map cell throws.
  EXPECT_EQ(readscripts({}), 0);
  EXPECT_EQ(readscripts({"x", "x"}), 0);
  EXPECT_EQ(readscripts({"x", "x", "//Cutscene a"}), 1);
  EXPECT_THROW(readscripts({"x", "x", "//Walkmap #0a1002cellar"}), LoadError);
}

TEST(WalkMapLine, LayoutsAndColumnOrder) {
  struct Case {
    std::size_t length;
    int cols, rows;
  } cases[] = {{15000, 96, 48}, {15001, 192, 96}, {36864, 192, 96}, {9000, 96, 48}};
  for (auto c : cases) {
    std::string line(c.length, '0');
    // Cell (2, 1) blocked with a script: column-major, two characters per cell.
    std::size_t p = static_cast<std::size_t>(c.rows) * 2;
    line[p] = '1';
    line[p + 1] = '1';
    Rroom room;
    readwalkmapline(room, line);
    const Rwalkmap& m = room.walkmap.get();
    EXPECT_EQ(m[2][1].blocked, 1) << c.length;
    EXPECT_EQ(m[2][1].scriptflag, 1);
    EXPECT_EQ(m[1][2].blocked, 0);
    EXPECT_EQ(m[c.cols][c.rows].blocked, 0) << "beyond the line's end cells are walkable";
    if (c.cols == 96) {
      // Cells beyond the older grid, such as column 97 or row 49, keep the blocked default.
      EXPECT_EQ(m[97][1].blocked, 1) << "outside the older grid stays blocked";
      EXPECT_EQ(m[1][49].blocked, 1);
    }
  }
}

TEST_F(LoaderTest, LanguagesAndNewMarks) {
  StringList l = {"x"};
  auto language = [&](const std::string& tag, const std::string& next) {
    l.insert(l.end(), {"*NEU*" + tag + " speech", "", "*/*"});
    l.insert(l.end(), {"*NEU*voice", "*/*"});
    for (int i = 3; i <= 8; ++i) l.push_back("*/*");
    l.push_back("*NEU*go");
    l.push_back("*/*" + next);
  };
  language("origin", "French;x");
  language("fr", "Klingon");
  readlanguages(l);
  removenewmarks();
  EXPECT_EQ(mv.originlang.speech, (StringList{"origin speech", ""}));
  EXPECT_EQ(mv.originlang.voicespeech, StringList{"*NEU*voice"});
  EXPECT_EQ(mv.originlang.kommandos, StringList{"*NEU*go"});
  EXPECT_EQ(mv.langs[1].name, "French");
  EXPECT_EQ(mv.langs[1].speech[0], "fr speech");
  EXPECT_EQ(mv.langs[2].name, "") << "a name on the last closing line makes no language";
}

TEST_F(LoaderTest, LanguagesEndingEarlyOrTooMany) {
  Watchdog dog(20);
  // The member ends inside the second section: "b" is still kept as voice speech, and one message
  // reports the early end.
  readlanguages({"x", "a", "*/*", "b"});
  EXPECT_EQ(mv.originlang.voicespeech, StringList{"b"});
  EXPECT_EQ(messages.size(), 1u);
  messages.clear();
  StringList l = {"x"};
  // Twelve blocks of nine named closing lines. L10 lands in the tenth slot, and the next language
  // produces the single warning.
  for (int k = 0; k <= 11; ++k)
    for (int i = 1; i <= 9; ++i) l.push_back("*/*L" + std::to_string(k + 1));
  l.push_back("tail");
  readlanguages(l);
  EXPECT_EQ(mv.langs[10].name, "L10");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("more than 10 languages"), std::string::npos);
}

TEST_F(ScriptsTest, SoundListsFindExistingCutscenes) {
  readscripts({"x", "x", "//Cutscene intro"});
  // A blank line ends a list, so the item's list stays empty. The unknown cutscene is not created
  // and gives a message, as does the walk-map header; the object list still attaches.
  readsoundlists({"//Cutscene intro", "door", "", "//Item key", "", "//Cutscene nothere", "x",
                  "//Object door1;cellar", "creak", "//Walkmap #001001cellar", "y"});
  EXPECT_EQ(mv.cutscenes[1].exlist, StringList{"door"});
  EXPECT_TRUE(mv.gameitems[1].exlist.empty());
  EXPECT_EQ(mv.cutscenes[2].name, "");
  EXPECT_EQ(mv.rooms[1].objekt.get()[1].exlist, StringList{"creak"});
  EXPECT_EQ(messages.size(), 2u);  // the unknown cutscene and the walk-map header
}

TEST_F(LoaderTest, FontMetrics) {
  // Header values (image count 2, pattern height 20 among them), then 224 width lines for codes 32
  // to 255. "7;9" sets both widths; a lone value sets the second width to the same number.
  StringList l = {"2", "16", "20", "16", "14"};
  for (int code = 32; code <= 255; ++code) l.push_back(code == 65 ? "7;9" : "7");
  readfontmetrics(10, l);
  const Rfont& f = mv.gamefonts[10];
  EXPECT_EQ(f.bmpcount, 2);
  EXPECT_EQ(f.patheight, 20);
  EXPECT_EQ(f.charwidths[65], 7);
  EXPECT_EQ(f.charwidths2[65], 9);
  EXPECT_EQ(f.charwidths2[66], 7);
  // A count of 31 is cut to 30, with one message.
  l[0] = "31";
  readfontmetrics(1, l);
  EXPECT_EQ(mv.gamefonts[1].bmpcount, 30);
  EXPECT_EQ(messages.size(), 1u);
  l.pop_back();
  try {
    readfontmetrics(10, l);
    ADD_FAILURE();
  } catch (const LoadError& e) {
    EXPECT_EQ(e.member, "fontdata.0010");
    EXPECT_EQ(e.line, 229);
  }
}

}  // namespace
}  // namespace qv
