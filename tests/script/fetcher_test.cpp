// The statement fetcher: the character stream, the sources and their ends, and
// the skipping of what false conditions govern.
#include <gtest/gtest.h>

#include "gamedata/codepage.h"
#include "script/statementfetcher.h"
#include "scriptfixture.h"

using namespace qv;
using namespace qv::testing;

namespace {

class Fetcher : public ScriptTest {};

struct FetchCase {
  const char* what;
  const char* source;  // "mai", "cut", "obj" or "ob2"
  std::vector<std::string> script;
  std::vector<std::string> expected;  // the results of that many fetches
};

void install(const FetchCase& c) {
  const std::string source = c.source;
  if (source == "mai") {
    mv.cutscenes[1].skript = c.script;
    mv.mainscript = 1;
    mv.maincursor = {0, 1};
  } else if (source == "cut") {
    mv.cutscenes[2].skript = c.script;
    mv.cutmode.incutscene = true;
    mv.cutmode.position = {0, 1};
  } else if (source == "obj") {
    mv.eventqueue = c.script;
    mv.cursorcols[1] = 1;
  } else if (source == "ob2") {
    mv.loop1list = c.script;
    mv.cursorlines[2] = 0;
    mv.cursorcols[2] = 1;
  }
}

// The current room is hall: if_room(hall) holds, if_room(yard) fails.
const FetchCase fetchcases[] = {
    {"statements share a line", "mai", {"wait(1)playsound(a)"}, {"wait(1)", "playsound(a)", end}},
    {"a statement spans lines", "mai", {"playsound(", "a)"}, {"playsound(a)", end}},
    {"braces never reach a statement", "mai", {"{ a(1) b(2) }"}, {"a(1)", "b(2)", end}},
    {"blanks go, a tab stays", "mai", {"   a(1)\tb(2)"}, {"a(1)", "\tb(2)", end}},
    {"empty lines add nothing", "mai", {"a(", "", "1)"}, {"a(1)", end}},
    {"an unterminated statement is lost", "mai", {"a(1) b("}, {"a(1)", end, end}},
    {"true condition", "mai", {"if_room(hall) a(1) b(2)"}, {"a(1)", "b(2)", end}},
    {"false condition", "mai", {"if_room(yard) a(1) b(2)"}, {"b(2)", end}},
    {"true conditions in a row", "mai", {"if_room(hall) if_room(HALL) a(1)"}, {"a(1)", end}},
    {"negated", "mai", {"ifnot_room(hall) a(1) b(2)"}, {"b(2)", end}},
    {"false condition skips a nested block",
     "mai",
     {"if_room(yard) { a(1) { b(2) } c(3) } d(4)"},
     {"d(4)", end}},
    {"block across lines", "mai", {"if_room(yard) {", "a(1)", "}", "b(2)"}, {"b(2)", end}},
    {"two false conditions in a row", "mai", {"if_room(yard) if_room(yard) a(1) b(2)"}, {"b(2)", end}},
    {"false then true condition", "mai", {"if_room(yard) if_room(hall) a(1) b(2)"}, {"b(2)", end}},
    {"a condition in skipped code governs a block",
     "mai",
     {"if_room(yard) if_room(hall) { a(1) b(2) } c(3)"},
     {"c(3)", end}},
    {"a skipped timer takes its statement along", "mai", {"if_room(yard) timer(2) a(1) b(2)"}, {"b(2)", end}},
    {"a misspelt condition in skipped code governs too", "mai", {"if_room(yard) if_rom(x) a(1) b(2)"}, {"b(2)", end}},
    {"skip over blanks and empty lines", "mai", {"if_room(yard)", "", "      ", "a(1)", "b(2)"}, {"b(2)", end}},
    {"false condition last in the main script", "mai", {"a(1) if_room(yard)"}, {"a(1)", end, end}},
    {"false condition last in a loop block", "ob2", {"a(1) if_room(yard)"}, {"a(1)", end, "a(1)"}},
    {"unmatched brace after a false condition", "mai", {"if_room(yard) { a(1)", "b(2)"}, {end, end}},
    {"unmatched brace in a loop block", "ob2", {"a(1) if_room(yard) { b(2)"}, {"a(1)", end, "a(1)"}},
    {"loop blocks start again", "ob2", {"a(1)b(2)"}, {"a(1)", "b(2)", end, "a(1)"}},
    {"queued blocks run once", "obj", {"x(1)", "y(2)"}, {"x(1)", "y(2)", end, end}},
    {"a statement spans queue entries", "obj", {"play(", "a)"}, {"play(a)", end}},
    {"a skip goes on into the next entry", "obj", {"if_room(yard)", "a(1) b(2)"}, {"b(2)", end}},
    {"the cutscene ends at its end", "cut", {"a(1)"}, {"a(1)", end}},
};

TEST_F(Fetcher, StatementSequences) {
  for (const FetchCase& c : fetchcases) {
    SetUp();
    install(c);
    EXPECT_EQ(fetch(c.source, static_cast<int>(c.expected.size()), 2), c.expected) << c.what;
  }
}

TEST_F(Fetcher, QueueIsConsumedAndItsColumnReset) {
  mv.eventqueue = {"x(1)", "y(2)"};
  fetch("obj", 3);
  EXPECT_TRUE(mv.eventqueue.empty());
  EXPECT_EQ(mv.cursorcols[1], 1);

  // A source that runs out inside a statement loses what it read.
  mv.enterexitqueue = {"x(1", "2"};
  EXPECT_EQ(nextcommand("obo"), end);
  EXPECT_TRUE(mv.enterexitqueue.empty());
  EXPECT_EQ(mv.cursorcols[5], 1);
}

TEST_F(Fetcher, SingleCharacterListIsLeftAlone) {
  mv.eventqueue = {"x"};
  mv.cursorlines[1] = 4;
  EXPECT_EQ(nextcommand("obj"), end);
  EXPECT_EQ(mv.eventqueue, StringList{"x"});
  EXPECT_EQ(mv.cursorlines[1], 0);
}

TEST_F(Fetcher, EndsOfCutsceneAndMainScript) {
  cutscene({"a(1) if_room(yard)"});
  EXPECT_EQ(fetch("cut", 1, 2)[0], "a(1)");
  EXPECT_TRUE(mv.cutmode.incutscene);
  EXPECT_EQ(nextcommand("cut", 2), end);
  EXPECT_FALSE(mv.cutmode.incutscene);

  // An empty or missing cutscene script ends the cutscene at once.
  for (int index : {3, 0, 5001}) {
    mv.cutmode.incutscene = true;
    EXPECT_EQ(nextcommand("cut", index), end);
    EXPECT_FALSE(mv.cutmode.incutscene) << index;
  }

  // The main cursor stays at the end; the caller restarts it.
  mainscript({"a(1)"});
  fetch("mai", 2);
  EXPECT_EQ(mv.maincursor.line, 1);
  mv.mainscript = -1;
  EXPECT_EQ(nextcommand("mai"), end);
}

TEST_F(Fetcher, FunctionSourcesUseTheirOwnCursorSlot) {
  mv.functionslots[12].scriptpart = {"a(1)b(2)"};
  EXPECT_EQ(nextcommand("obf12"), "a(1)");
  EXPECT_EQ(mv.cursorlines[17], 0);
  EXPECT_EQ(mv.cursorcols[17], 5);
  EXPECT_EQ(mv.cursorcols[16], 0);  // slot 11's cursor untouched

  for (const char* bad : {"obf", "obf0", "obf101", "obfx", "obf1x", "ob9", "OBJ"})
    EXPECT_EQ(nextcommand(bad), end) << bad;
}

// A statement longer than 9999 characters (leading blanks not counted, lines
// and braces as they come) is read to its end and cut to its first 9999, with
// a message: what is kept is the statement. One of 9999 is kept whole.
TEST_F(Fetcher, LongStatementIsCut) {
  const std::string longest = "x(" + std::string(9996, 'a') + ")";
  mainscript({"  " + longest, "  x(" + std::string(6000, 'a'), std::string(4000, 'a') + "{})", "b(2)",
              "if_room(none)", "y(" + std::string(20000, 'a') + ")", "c(3)"});
  EXPECT_EQ(nextcommand("mai"), longest);
  mv.konsole.liste.clear();
  EXPECT_EQ(nextcommand("mai"), "x(" + std::string(9997, 'a'));
  ASSERT_EQ(mv.konsole.liste.size(), 1u);
  EXPECT_NE(mv.konsole.liste[0].find("Statement x(aaaa"), std::string::npos);
  EXPECT_NE(mv.konsole.liste[0].find("cut to the 9999 characters a statement may have"),
            std::string::npos);
  EXPECT_EQ(nextcommand("mai"), "b(2)");
  // Skipped, it is read and cut all the same.
  EXPECT_EQ(nextcommand("mai"), "c(3)");
  EXPECT_EQ(mv.konsole.liste.size(), 2u);
}

// In code page 932 the cut counts characters and never parts a lead byte from
// its trail byte: a double-byte character that is the 9999th is kept whole,
// the 10000th goes whole, and a trail byte that equals a brace is kept. The
// message quotes whole characters only.
TEST_F(Fetcher, LongStatementIsCutBetweenDoubleByteCharacters) {
  ASSERT_TRUE(setgamecodepage(932));
  std::string kanji;  // ボ (83 7B) and ア (83 41) by turns
  for (int i = 0; i < 9998; ++i) kanji += i % 2 ? "\x83\x41" : "\x83\x7B";
  mainscript({"xy(" + kanji + ")", "b(2)"});
  const std::string cut = nextcommand("mai");
  EXPECT_EQ(nextcommand("mai"), "b(2)");
  ASSERT_TRUE(setgamecodepage(defaultcodepage));
  EXPECT_EQ(cut.size(), 3 + 2 * 9996u);
  EXPECT_TRUE(cut == "xy(" + kanji.substr(0, 2 * 9996));
  ASSERT_EQ(mv.konsole.liste.size(), 1u);
  const std::string& message = mv.konsole.liste[0];
  // "xy(" and eighteen characters: the 40th byte would be a lead byte.
  EXPECT_NE(message.find("Statement xy(" + kanji.substr(0, 36) + "... cut"), std::string::npos) << message;
}

TEST_F(Fetcher, ContextPrefixesActEvenInSkippedCode) {
  mainscript({"c1(7) a(1) c2() c1(3) if_room(yard) c2() b(2)"});
  EXPECT_EQ(nextcommand("mai"), "c1(7)");
  EXPECT_EQ(mv.contextchar, 7);
  EXPECT_EQ(nextcommand("mai"), "a(1)");
  EXPECT_EQ(nextcommand("mai"), "c2()");
  EXPECT_EQ(mv.contextchar, -1);
  EXPECT_EQ(nextcommand("mai"), "c1(3)");
  EXPECT_EQ(mv.contextchar, 3);
  // The skipped c2() still ends the character's context.
  EXPECT_EQ(nextcommand("mai"), "b(2)");
  EXPECT_EQ(mv.contextchar, -1);
}

TEST_F(Fetcher, SkippedConditionsAreTestedAndCountFalse) {
  // Each skipped condition has its effects and skips what it governs in turn,
  // true or not: the press is consumed, the boolean made, the warning logged.
  mv.keystate[32].down = 1;
  mainscript({"if_room(yard) if_keydown(space) if_bool(door;false) if_num(unset;0) a(1) b(2)"});
  EXPECT_EQ(nextcommand("mai"), "b(2)");
  EXPECT_EQ(mv.keystate[32].down, 0);
  EXPECT_EQ(mv.gamebools[1].name, "door");
  EXPECT_FALSE(mv.gamebools[1].checked);
  ASSERT_EQ(mv.konsole.liste.size(), 1u);
  EXPECT_NE(mv.konsole.liste[0].find("Variable unset was used with if_num"), std::string::npos);
  // Inside a skipped block nothing is tested.
  mv.keystate[32].down = 1;
  mainscript({"if_room(yard) { if_keydown(space) a(1) } b(2)"});
  EXPECT_EQ(nextcommand("mai"), "b(2)");
  EXPECT_EQ(mv.keystate[32].down, 1);
}

TEST_F(Fetcher, StatementFetchedMarksAStatementFoundBehindASkip) {
  mainscript({"a(1) if_room(yard) b(2) c(3)"});
  nextcommand("mai");
  EXPECT_FALSE(mv.statementfetched);
  EXPECT_EQ(nextcommand("mai"), "c(3)");
  EXPECT_TRUE(mv.statementfetched);
}

}  // namespace
