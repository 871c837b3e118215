// The editor link: the quit signal, the script update's header kinds with the
// headers it must ignore, and the signal files consumed in every case.
#include "gameloop/editorlink.h"

#include <gtest/gtest.h>

#include "support/scratchfolder.h"
#include "loopfixture.h"

using namespace qv;
using qv::test::ScratchFolder;
using namespace qv::testing;

namespace {

// Each test gets a scratch folder as the game's exe path and a small world to aim at; push writes
// the update file there and runs one pass of the link.
class EditorLink : public LoopTest {
 protected:
  void SetUp() override {
    LoopTest::SetUp();
    mv.exepath = folder.path();
    // The targets the headers name: room 1 "hall" with object 7 and walkmap cell (3, 12), cutscene
    // 4 "intro", item 2 "key" and character 3; room 2 "yard" has no object 7.
    mv.rooms[1].name = "hall";
    mv.rooms[1].objekt[7].instance = "door";
    mv.rooms[1].walkmap[3][12].scriptflag = 1;
    mv.rooms[2].name = "yard";
    mv.cutscenes[4].name = "intro";
    mv.gameitems[2].name = "key";
    mv.roomchars[3].instance = "max";
  }
  // The whole file goes in at once, header line first, and one call of editorlink must handle it
  // and remove it, as the cases check through folder.names().
  void push(const std::string& file) {
    folder.write("updatescript.txt", file);
    editorlink();
  }
  ScratchFolder folder;
};

// Every script the update can reach, as text, to see which one changed.
std::string scripts() {
  // Each line is followed by "|", so an empty script gives "" and an updated one reads like
  // "say(a) |end()|".
  auto join = [](const StringList& l) {
    std::string s;
    for (const std::string& line : l) s += line + "|";
    return s;
  };
  const MainVars& c = mv;
  return "cut:" + join(c.cutscenes[4].skript) + " item:" + join(c.gameitems[2].skript) +
         " room:" + join(c.rooms[1].skript) + " char:" + join(c.roomchars[3].charskript) +
         " obj:" + join(c.rooms[1].objekt.get()[7].skript) +
         " cell:" + join(c.rooms[1].walkmap.get()[3][12].script.get());
}

TEST_F(EditorLink, HeaderKinds) {
  const std::string none = scripts();
  // CRLF line ends and a (* note *) comment: the comment is dropped and the blank before it stays,
  // which is why the expected text is "say(a) " and not "say(a)".
  const std::string body = "\r\nsay(a) (* note *)\r\nend()\r\n";
  struct Case {
    std::string header;
    std::string changed;  // the part of scripts() that changes, empty for none
    const char* message;
  } cases[] = {
      {"0Intro", "cut:say(a) |end()|", "Script-Update received for Script : intro."},
      {"1key", "item:say(a) |end()|", "Script-Update received for Item : key."},
      {"8HALL", "room:say(a) |end()|", "Script-Update received for Room : hall."},
      {"73", "char:say(a) |end()|", "Script-Update received for Character : 3."},
      {"6007hall", "obj:say(a) |end()|", "Script-Update received for Roomobject."},
      {"50312hall", "cell:say(a) |end()|", "Script-Update received for Walkmapscript."},
      // Names and slots that match nothing: the message is still there.
      {"0outro", "", "Script-Update received for Script : outro."},
      {"74", "", "Script-Update received for Character : 4."},
      {"6007yard", "", "Script-Update received for Roomobject."},
      {"50313hall", "", "Script-Update received for Walkmapscript."},
      // Headers the editor never writes.
      {"7abc", "", "header not understood: 7abc"},
      {"7301", "", "header not understood: 7301"},
      {"70", "", "header not understood: 70"},
      {"7", "", "header not understood: 7"},
      {"6000hall", "", "header not understood: 6000hall"},
      {"6201hall", "", "header not understood: 6201hall"},
      {"60a7hall", "", "header not understood: 60a7hall"},
      {"607", "", "header not understood: 607"},
      {"50097hall", "", "header not understood: 50097hall"},
      {"50012hall", "", "header not understood: 50012hall"},
      {"5031", "", "header not understood: 5031"},
      {"9intro", "", "header not understood: 9intro"},
      {"", "", "header not understood"},
  };
  for (const Case& c : cases) {
    // SetUp runs again for every case, so one case's update can't show in the next.
    SetUp();
    push(c.header + body);
    const std::string now = scripts();
    // With no change expected the whole text must equal the one from before; otherwise only the
    // named part is searched, since the other scripts stay empty.
    if (c.changed.empty())
      EXPECT_EQ(now, none) << c.header;
    else
      EXPECT_NE(now.find(c.changed), std::string::npos) << c.header << ": " << now;
    EXPECT_TRUE(logged(c.message)) << c.header;
    // The file is removed even when the header is rejected or matches nothing.
    EXPECT_TRUE(folder.names().empty()) << c.header;
    EXPECT_FALSE(closerequested());
  }
}

TEST_F(EditorLink, HeaderAloneLeavesOneEmptyLine) {
  mv.cutscenes[4].skript = {"a()", "b()"};
  push("0intro");
  // An empty script line becomes blanks, as every script's comment pass makes it.
  EXPECT_EQ(mv.cutscenes[4].skript, StringList{"      "});
  push("0intro\n");
  EXPECT_EQ(mv.cutscenes[4].skript, StringList{"      "});
  // Empty lines in the middle become blanks too, and a last line with no newline is kept.
  push("0intro\nx()\n\ny()");
  EXPECT_EQ(mv.cutscenes[4].skript, (StringList{"x()", "      ", "y()"}));
}

TEST_F(EditorLink, UpdatedMainScriptGetsItsBraceTableRebuilt) {
  mv.mainscript = 4;
  mv.cutscenes[4].skript = {"a()"};
  push("0intro\nc()\nif_room(yard) { b() }");
  EXPECT_EQ(mv.mainjumps[1].openline, 1);
  EXPECT_EQ(mv.mainjumps[1].opencol, 15);
  EXPECT_EQ(mv.mainjumps[1].closeline, 1);
  EXPECT_EQ(mv.mainjumps[1].closecol, 21);
}

TEST_F(EditorLink, QuitAndUpdateTogetherAreBothHandledInOneTick) {
  // "twowhales" is the quit signal; one pass handles it together with the update and removes both
  // files.
  folder.write("twowhales", "anything");
  push("1key\ngive()");
  EXPECT_EQ(takecloserequest(), CloseKind::normal);
  EXPECT_EQ(mv.gameitems[2].skript, StringList{"give()"});
  EXPECT_TRUE(folder.names().empty());
  editorlink();  // each request acts once
  EXPECT_FALSE(closerequested());
}

}  // namespace
