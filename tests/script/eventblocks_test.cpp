// The event-block extractor: headers, bodies and where the block is delivered.
#include "script/eventblocks.h"

#include <gtest/gtest.h>

#include "scriptfixture.h"

using namespace qv;
using namespace qv::testing;

namespace {

// These tests use the shared script fixture unchanged.
class EventBlocks : public ScriptTest {};

struct BodyCase {
  const char* what;
  StringList script;
  const char* event;
  const char* header;
  const char* block;  // what single mode delivers; "" for nothing
};

// The delivered text joins lines with nothing in between and drops blanks between statements. A
// block that opens with a brace keeps that brace but loses its matching closing one. A condition
// delivers itself together with the one statement or whole braced block it governs. Header words
// match without regard to case, even at the end of a longer word such as function, while event
// names are case-sensitive.
const BodyCase bodycases[] = {
    {"one statement", {"on (click) speech(self;hello) walk(1)"}, "click", "on", "speech(self;hello)"},
    {"a block loses its closing brace",
     {"on (click) { a(1) b(2) } c(3)"},
     "click",
     "on",
     "{ a(1) b(2) "},
    {"nested braces", {"on(click){a(1){b(2)}c(3)}d(4)"}, "click", "on", "{a(1){b(2)}c(3)"},
    {"a condition carries one statement",
     {"on (click) if_room(hall) a(1) b(2)"},
     "click",
     "on",
     "if_room(hall)a(1)"},
    {"a condition carries a whole block",
     {"on (click) if_room(hall) { a(1) b(2) } c(3)"},
     "click",
     "on",
     "if_room(hall){ a(1) b(2) }"},
    {"conditions in a row", {"on(click) IF_room(hall) ifnot_bool(x;1) a(1) b(2)"}, "click", "on",
     "IF_room(hall)ifnot_bool(x;1)a(1)"},
    {"the body may start on a later line", {"on (click)", "", "  a(", "1)"}, "click", "on", "a(1)"},
    {"header words ignore case", {"ON (click) a(1)"}, "click", "on", "a(1)"},
    {"event names do not", {"on (Click) a(1)"}, "click", "on", ""},
    {"the first matching header wins", {"on (click) a(1)", "on (click) b(2)"}, "click", "on", "a(1)"},
    {"other events are passed over", {"on (look) a(1) on (click;x) b(2)"}, "click", "on", "b(2)"},
    {"a header word at the end of a longer word", {"function(click) a(1)"}, "click", "on", "a(1)"},
    {"text between header word and bracket", {"on mouse (click) a(1)"}, "click", "on", "a(1)"},
    {"gotolevel is no level header", {"gotolevel(2) a(1) level (2) b(2)"}, "2", "level", "b(2)"},
    {"an unclosed header matches nothing", {"on (click"}, "click", "on", ""},
    {"a header with no body", {"on (click)   "}, "click", "on", ""},
    {"the script ends inside the block", {"on (click) { a(1)", "b(2"}, "click", "on", "{ a(1)b(2"},
    {"an empty event name never matches", {"on () a(1)"}, "", "on", ""},
    {"an empty script", {}, "click", "on", ""},
};

// SetUp runs again for each case so that earlier deliveries do not carry over. In single mode an
// "on" block goes to pendinghandler and any other header's block goes to textsceneblock.
TEST_F(EventBlocks, BodiesInSingleMode) {
  for (const BodyCase& c : bodycases) {
    SetUp();
    mv.pendinghandler = "";
    mv.textsceneblock = "";
    getevent(c.script, c.event, true, c.header);
    const std::string& got = std::string(c.header) == "on" ? mv.pendinghandler : mv.textsceneblock;
    EXPECT_EQ(got, c.block) << c.what;
  }
}

// In queued mode the click block is put on the event queue, and fetching from "obj" returns its
// statements without braces, then end.
TEST_F(EventBlocks, DeliveredBlockRunsThroughTheFetcher) {
  getevent({"on (click) { a(1) b(2) }"}, "click", false, "on");
  EXPECT_EQ(fetch("obj", 3), (std::vector<std::string>{"a(1)", "b(2)", end}));
}

// enter and exit both go to one queue, in the order asked; loop1 and loop2 go to their own lists,
// and click goes to the event queue. mouse has no block and adds nothing. Events are found across
// both script lines.
TEST_F(EventBlocks, QueuedModeChoosesTheQueueByEvent) {
  const StringList script = {"on(enter) e(1) on(exit) x(1) on(loop1) l(1)", "on(loop2) m(1) on(click) c(1)"};
  for (const char* event : {"enter", "exit", "loop1", "loop2", "click", "mouse"})
    getevent(script, event, false, "on");
  EXPECT_EQ(mv.enterexitqueue, (StringList{"e(1)", "x(1)"}));
  EXPECT_EQ(mv.loop1list, StringList{"l(1)"});
  EXPECT_EQ(mv.loop2list, StringList{"m(1)"});
  EXPECT_EQ(mv.eventqueue, StringList{"c(1)"});
  EXPECT_EQ(mv.pendinghandler, "");
}

// When nothing matches, the target keeps its old value. A level block fills textsceneblock and
// leaves pendinghandler alone.
TEST_F(EventBlocks, SingleModeKeepsTheOldValueWhenNothingMatches) {
  mv.pendinghandler = "old(1)";
  getevent({"on (look) a(1)"}, "click", true, "on");
  EXPECT_EQ(mv.pendinghandler, "old(1)");
  getevent({"level (1) a(1)"}, "1", true, "level");
  EXPECT_EQ(mv.textsceneblock, "a(1)");
  EXPECT_EQ(mv.pendinghandler, "old(1)");
}

TEST_F(EventBlocks, RowHeaders) {
  // Everything between the row header's brackets is kept as the row header, and the body is
  // delivered as for other headers.
  getevent({"row (3;Hello there;true) a(1)"}, "3", true, "row");
  EXPECT_EQ(mv.rowheader, "3;Hello there;true");
  EXPECT_EQ(mv.textsceneblock, "a(1)");

  // The row number is one digit: 31 is row 3 too.
  mv.textsceneblock = "";
  getevent({"row (31;x) b(2)"}, "3", true, "row");
  EXPECT_EQ(mv.rowheader, "31;x");
  EXPECT_EQ(mv.textsceneblock, "b(2)");

  // A row that does not match leaves the stored header as it was.
  mv.rowheader = "kept";
  getevent({"row (4;x) b(2)"}, "3", true, "row");
  EXPECT_EQ(mv.rowheader, "kept");
}

}  // namespace
