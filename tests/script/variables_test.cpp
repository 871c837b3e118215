// The variable commands, the variable files and the language command.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "gamedata/random.h"
#include "support/scratchfolder.h"
#include "script/commandexecutor.h"
#include "scriptfixture.h"

using namespace qv;
using qv::test::ScratchFolder;
using namespace qv::testing;

namespace {

// Commands run on the shared mv state; var() looks variables up by their stored lower-case name.
class Variables : public ScriptTest {
 protected:
  void TearDown() override {
    ScriptTest::TearDown();
  }
  static const Rgameint& var(const std::string& name) {
    for (const Rgameint& v : mv.gameints)
      if (v.name == name) return v;
    static const Rgameint none{"<none>", false, "", -999, -999};
    return none;
  }
  static void run(std::initializer_list<const char*> statements) {
    for (const char* s : statements) docommand(s);
  }
};

TEST_F(Variables, SetnumValuesAndRelativeForms) {
  struct Case {
    std::vector<const char*> statements;
    int wert;
    double kommawert;
  } cases[] = {
      {{"setnum(score;10)"}, 10, 10},
      {{"setnum(score;10)", "setnum(score;+5)"}, 15, 15},
      {{"setnum(score;10)", "setnum(score;+5)", "setnum(score;*2)"}, 30, 30},
      {{"setnum(score;10)", "setnum(score;-4)"}, 6, 6},
      {{"setnum(score;7/2)"}, 4, 3.5},
      {{"setnum(score;5/2)"}, 2, 2.5},
      {{"setnum(Score;2)", "setnum(SCORE;+1)"}, 3, 3},
      {{"setnum(a;4)", "setnum(score;[a]*3)"}, 12, 12},
      {{"setnum(a;7/2)", "setnum(score;)"}, 0, 0},  // no fraction left over from before
  };
  for (const Case& c : cases) {
    // Called by hand so that each case starts from a fresh game.
    SetUp();
    for (const char* s : c.statements) docommand(s);
    const Rgameint& v = var("score");
    EXPECT_EQ(v.wert, c.wert) << c.statements.back();
    EXPECT_DOUBLE_EQ(v.kommawert, c.kommawert) << c.statements.back();
    EXPECT_FALSE(v.isstring);
  }
}

TEST_F(Variables, NumberCommandsUseTheRecentCache) {
  // Slot 1 is taken, so score is made in slot 2, and the cache records its name with pos 2.
  mv.gameints[1].name = "other";
  run({"setnum(score;1)"});
  EXPECT_EQ(mv.recentnums[1].name, "score");
  EXPECT_EQ(mv.recentnums[1].pos, 2);
  // "other" is pushed to the front and score moves down to entry 2. The second score lookup hits
  // the cache and is not pushed again, and score becomes 1 + 1 = 2.
  run({"setnum(other;5)", "setnum(score;+1)"});
  EXPECT_EQ(mv.recentnums[1].name, "other");
  EXPECT_EQ(mv.recentnums[2].name, "score");  // a cache hit is not pushed again
  EXPECT_EQ(mv.recentnums[3].name, "");
  EXPECT_EQ(mv.gameints[2].wert, 2);
}

TEST_F(Variables, FullTableCreatesNothing) {
  // Every slot from 1 to maxgameints is named, so none of the four commands can make "new", while
  // the existing v3000 is still set.
  for (int i = 1; i <= maxgameints; ++i) mv.gameints[i].name = "v" + std::to_string(i);
  run({"setnum(new;1)", "setstring(new;x)", "randomnum(new;6)", "setnum(v3000;7)"});
  EXPECT_EQ(var("new").name, "<none>");
  EXPECT_EQ(mv.gameints[3000].wert, 7);  // the last slot is found like any other
}

TEST_F(Variables, SetnumMovesThePointer) {
  std::vector<std::pair<bool, int>> moves;
  // mousex and mousey make no variable; they move the pointer through the host callback.
  host.onmovepointer = [&](bool horizontal, int pos) { moves.emplace_back(horizontal, pos); };
  mv.screenwidth = 320;
  mv.screenheight = 200;
  mv.viewport = {0, 20, 640, 420};
  run({"setnum(mousex;160)", "setnum(mousey;[y])", "setnum(MOUSEY;50)"});
  // 160 of 320 columns maps to 320 of 640. [y] lands on the viewport top, 20. 50 of 200 rows is a
  // quarter of the 400 rows from 20 to 420, which gives 20 + 100 = 120.
  EXPECT_EQ(moves, (std::vector<std::pair<bool, int>>{{true, 320}, {false, 20}, {false, 120}}));
  EXPECT_EQ(var("mousex").name, "<none>");
}

TEST_F(Variables, Setstring) {
  // "|#00001" picks entry 1 of the game's own setstring texts, which is then expanded like any
  // value.
  mv.originlang.setstring = {"zero", "Welcome, [player]"};
  run({"setstring(player;Max)", "setstring(greet;Hello [player])", "setstring(lang;|#00001)",
       "setstring(Quoted;\"  padded \")"});
  EXPECT_EQ(var("greet").text, "Hello Max");
  EXPECT_TRUE(var("greet").isstring);
  EXPECT_EQ(var("lang").text, "Welcome, Max");
  // Quotes are stripped and keep the spaces inside them; the name is stored as "quoted".
  EXPECT_EQ(var("quoted").text, "  padded ");
}

TEST_F(Variables, Setbool) {
  const std::pair<const char*, bool> cases[] = {
      {"setbool(door;1)", true}, {"setbool(door;TRUE)", true}, {"setbool(door;yes)", false},
      {"setbool(door;0)", false}, {"setbool(Door;true)", true}};
  for (const auto& [statement, checked] : cases) {
    docommand(statement);
    EXPECT_EQ(mv.gamebools[1].name, "door") << statement;
    EXPECT_EQ(mv.gamebools[1].checked, checked) << statement;
  }
  // All five statements address one bool, so slot 2 stays unnamed.
  EXPECT_EQ(mv.gamebools[2].name, "");
}

TEST_F(Variables, Randomnum) {
  // A fixed seed makes the 200 draws repeatable; together they must hit exactly 1 to 6.
  seedrandom(11);
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) {
    docommand("randomnum(dice;6)");
    seen.insert(var("dice").wert);
    EXPECT_DOUBLE_EQ(var("dice").kommawert, var("dice").wert);
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6}));
  // A maximum of zero, below zero or empty gives 1.
  for (const char* s : {"randomnum(dice;0)", "randomnum(dice;-3)", "randomnum(dice;)"}) {
    docommand(s);
    EXPECT_EQ(var("dice").wert, 1) << s;
  }
  // The maximum is never relative to the variable's value.
  run({"setnum(dice;100)", "randomnum(dice;+1)"});
  EXPECT_EQ(var("dice").wert, 1);
}

TEST_F(Variables, Sqrt) {
  // 16 gives 4. √2 gives wert 1 and keeps 1.414… in kommawert. A negative value is left as it is.
  run({"setnum(area;16)", "sqrt(area)"});
  EXPECT_EQ(var("area").wert, 4);
  run({"setnum(two;2)", "sqrt(two)"});
  EXPECT_EQ(var("two").wert, 1);
  EXPECT_NEAR(var("two").kommawert, 1.41421356, 1e-8);
  run({"setnum(debt;-9)", "sqrt(debt)"});
  EXPECT_EQ(var("debt").wert, -9);
  EXPECT_DOUBLE_EQ(var("debt").kommawert, -9);
  // A text variable keeps its text and wert 0, and sqrt of an unknown name creates nothing.
  run({"setstring(word;16)", "sqrt(word)", "sqrt(unknown)"});
  EXPECT_EQ(var("word").text, "16");
  EXPECT_EQ(var("word").wert, 0);
  EXPECT_EQ(var("unknown").name, "<none>");
}

class VariableFiles : public Variables {
 protected:
  void SetUp() override {
    Variables::SetUp();
    std::filesystem::create_directory(dir.file("saves"));
    mv.userpath = dir.path();
  }
  ScratchFolder dir;
};

TEST_F(VariableFiles, NumbersAndStringsOutliveTheGame) {
  run({"setnum(points;42)", "savenum(points)", "setstring(hero;Max Power)", "savestring(Hero)",
       "savenum(never_set)"});
  // Each save appends "name = value" with CRLF. A variable that was never set is saved as 0, and
  // the name is written in lower case.
  EXPECT_EQ(dir.read("saves/nums.sav"), "points = 42\r\nnever_set = 0\r\n");
  EXPECT_EQ(dir.read("saves/strings.sav"), "hero = Max Power\r\n");

  // This SetUp resets the game state but keeps the scratch folder and its files.
  SetUp();  // another game of the same title
  mv.userpath = dir.path();
  run({"loadnum(points)", "loadstring(hero)", "loadnum(never)", "loadstring(nothing)"});
  EXPECT_EQ(var("points").wert, 42);
  EXPECT_DOUBLE_EQ(var("points").kommawert, 42);
  EXPECT_EQ(var("hero").text, "Max Power");
  EXPECT_TRUE(var("hero").isstring);
  // A name missing from the file still makes a variable: numbers get 0 and strings get "none".
  EXPECT_EQ(var("never").wert, 0);
  EXPECT_EQ(var("nothing").text, "none");
}

TEST_F(VariableFiles, LineBreaksAreRefused) {
  run({"setstring(ok;fine)", "savestring(ok)"});
  // The text now holds a line break, so this save is refused and the file keeps only the first
  // line.
  mv.gameints[1].text = "two\nlines";
  docommand("savestring(ok)");
  EXPECT_EQ(dir.read("saves/strings.sav"), "ok = fine\r\n");
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find("line break"), std::string::npos);
}

TEST_F(VariableFiles, BadFilesAreReportedAndChangeNothing) {
  // "lots" is not a number, so points keeps 3 and exactly one message is logged.
  dir.write("saves/nums.sav", "points = lots\r\n");
  run({"setnum(points;3)", "loadnum(points)"});
  EXPECT_EQ(var("points").wert, 3);
  ASSERT_EQ(messages().size(), 1u);

  // A user folder that does not exist makes the load and the save each report, for three messages
  // in all, and no variable is made.
  mv.userpath = dir.file("missing");
  run({"loadnum(fresh)", "savenum(points)"});
  EXPECT_EQ(var("fresh").name, "<none>");
  EXPECT_EQ(messages().size(), 3u);
}

TEST_F(Variables, SetlanguageRelabelsVerbsAndWords) {
  mv.originlang.kommandos = {"Walk to", "Use", "with", "Give", "to", "Look at"};
  mv.langs[2].name = "German";
  mv.langs[2].kommandos = {"Gehe zu", "Benutze", "mit", "Gib", "an", "Schau an"};
  mv.langs[3].name = "short";
  mv.langs[3].kommandos = {"Go"};
  mv.walkwordorigin = mv.walkword = "Walk to";
  mv.linkwordorigin = mv.linkword = "with";
  mv.givewordorigin = mv.giveword = "to";
  // Index 1 holds the verb name, and 2 and 3 hold the shown text that setlanguage relabels.
  auto verb = [](int n, const char* name, const char* own) {
    mv.commandlist[n][1] = name;
    mv.commandlist[n][2] = mv.commandlist[n][3] = own;
  };
  // "look at" matches the game's own "Look at" in any case and takes the German entry at the same
  // index.
  verb(1, "look", "look at");  // found whatever its case
  verb(2, "push", "Push");     // not in the game's own texts

  // The language name matches in any case; a name that matches nothing, like klingon below, leaves
  // langnum as it was.
  docommand("setlanguage(GERMAN)");
  EXPECT_EQ(mv.langnum, 2);
  EXPECT_EQ(mv.walkword, "Gehe zu");
  EXPECT_EQ(mv.linkword, "mit");
  EXPECT_EQ(mv.giveword, "an");
  EXPECT_EQ(mv.commandlist[1][2], "Schau an");
  EXPECT_EQ(mv.commandlist[2][2], "Push");

  docommand("setlanguage(klingon)");
  EXPECT_EQ(mv.langnum, 2);

  docommand("setlanguage(short)");  // entries the language lacks keep their text
  EXPECT_EQ(mv.walkword, "Go");
  EXPECT_EQ(mv.linkword, "mit");

  // "origin" gives langnum 0 and restores the game's own texts, including the capitalised "Look
  // at".
  docommand("setlanguage(origin)");
  EXPECT_EQ(mv.langnum, 0);
  EXPECT_EQ(mv.walkword, "Walk to");
  EXPECT_EQ(mv.commandlist[1][2], "Look at");
  EXPECT_EQ(mv.commandlist[2][2], "Push");
}

TEST_F(Variables, ExchangeSwapsAllFiveInventories) {
  // "self" resolves through focuschar; the swap below moves inventories between roomchars[1] and
  // roomchars[2].
  mv.focuschar = "anna";
  mv.roomchars[2].inventory[1] = {"key"};
  mv.roomchars[2].inventorycount[1].Add(1);
  mv.roomchars[2].inventory[5] = {"map"};
  mv.roomchars[2].inventory_pos[1] = 3;
  mv.roomchars[1].inventory[2] = {"rope", "lamp"};
  // Lists 1 to 5 and their counts swap, while inventory_pos stays with its character.
  docommand("exchange(self;MAX)");
  EXPECT_EQ(mv.roomchars[1].inventory[1], StringList{"key"});
  EXPECT_EQ(mv.roomchars[1].inventorycount[1].Count(), 1);
  EXPECT_EQ(mv.roomchars[1].inventory[5], StringList{"map"});
  EXPECT_EQ(mv.roomchars[2].inventory[2], (StringList{"rope", "lamp"}));
  EXPECT_TRUE(mv.roomchars[2].inventory[1].empty());
  EXPECT_EQ(mv.roomchars[2].inventory_pos[1], 3);  // scroll positions stay

  // With this focuschar, "self" resolves to nobody, and "nobody" is no character either, so
  // neither exchange changes anything.
  mv.focuschar = "\"none\"";
  docommand("exchange(self;max)");
  docommand("exchange(max;nobody)");
  EXPECT_EQ(mv.roomchars[1].inventory[1], StringList{"key"});
}

}  // namespace
