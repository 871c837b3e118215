// Room changes and their transition styles, sub rooms, the coin room, fade
// speeds, the room images and the particle mask.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scratchfolder.h"
#include "gamedata/imageregistry.h"
#include "gamedata/mainvars.h"
#include "platform/imagelist.h"
#include "platform/zip.h"
#include "script/roomfxmask.h"
#include "scriptfixture.h"
#include "support/world.h"

using namespace qv;
using qv::test::ScratchFolder;
using namespace qv::testing;

namespace {

class Rooms : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    host.oncapturefadeframe = [this] { ++captures; };
    test::fadedin();
    mv.transitionstyle = 1;
    mv.rooms[2].skript = {"on(enter)hello(1)on(exit)bye(1)"};
  }
  void TearDown() override {
    ScriptTest::TearDown();
  }
  static bool logged(const std::string& part) {
    for (const std::string& line : messages())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  int captures = 0;
};

// Asking for the room that is already shown changes nothing. Any other room starts a fade-out at
// 270 and parks the command, rewritten as "loadroom (yard)", in pendingaction. The current room
// stays 1 until the fade ends.
TEST_F(Rooms, LoadRoomFadesOutFirst) {
  docommand("loadroom(Hall)");  // already shown
  EXPECT_EQ(mv.fadestate, FadeState::voll);
  EXPECT_EQ(mv.pendingaction, "");

  docommand("loadroom(yard)");
  EXPECT_EQ(mv.fadestate, FadeState::fadeout);
  EXPECT_EQ(mv.fadevalue, 270);
  EXPECT_EQ(mv.pendingaction, "loadroom (yard)");
  EXPECT_EQ(mv.currentroom, 1);

  // A second one during the fade-out replaces it and starts the fade over.
  mv.fadevalue = 120;
  docommand("loadroom(cellar)");
  EXPECT_EQ(mv.pendingaction, "loadroom (cellar)");
  EXPECT_EQ(mv.fadevalue, 270);
  // A fade-out in style 1 never asks the host to capture a frame, not even when the fade is
  // restarted.
  EXPECT_EQ(captures, 0);
}

// With the screen empty and a matching command pending, each loop pass loads yard at once.
// Whatever the style, it clears the pending action and resets the transition count to 6. Only the
// starting fade value depends on the style.
TEST_F(Rooms, LoadRoomOnTheEmptyScreenShowsTheRoom) {
  // Each pair gives a transition style and the fade value that style must start from.
  const std::pair<int, int> firstvalues[] = {{0, -130}, {3, -130}, {4, 90}, {6, -10}, {7, -10}};
  for (const auto& [style, value] : firstvalues) {
    mv.fadestate = FadeState::leer;
    mv.currentroom = -1;
    mv.transitionstyle = style;
    mv.pendingaction = "loadroom (yard)";
    // The room load turns every "1" in the loaded character states into "2" and leaves "0" and "2"
    // as they are.
    mv.loadedcharstates = {"1", "0", "2", "1"};
    docommand("loadroom(YARD)");
    EXPECT_EQ(mv.currentroom, 2);
    EXPECT_EQ(mv.fadevalue, value) << style;
    EXPECT_EQ(mv.transitioncount, 6);
    EXPECT_EQ(mv.pendingaction, "");
    EXPECT_EQ(mv.loadedcharstates, (StringList{"2", "0", "2", "2"}));
  }
  EXPECT_EQ(messages().back(), "\xA6Room loaded \"yard\".");
  // The frame is kept for a cross-fade only when no fade-out kept it already.
  EXPECT_EQ(captures, 0);
  // Style 7 from the last loop pass is still set and nothing is pending here, so this load
  // captures one frame.
  mv.fadestate = FadeState::leer;
  docommand("loadroom(yard)");
  EXPECT_EQ(captures, 1);
}

TEST_F(Rooms, UnknownRoomLeavesTheScreenEmpty) {
  mv.fadestate = FadeState::leer;
  // The part after the semicolon names a one-off style. Because the room is unknown, the current
  // room stays -1 and the one-off style is never taken.
  docommand("loadroom(nowhere;circle)");
  EXPECT_EQ(mv.currentroom, -1);
  EXPECT_TRUE(logged("Room nowhere not loaded: no room has that name"));
  // No room fades in, so the one-off style is dropped at once.
  EXPECT_EQ(mv.transitionstyle, 1);
  EXPECT_EQ(mv.oldtransitionstyle, -1);
}

// An oldtransitionstyle of -1 means no one-off style is waiting to be undone. A one-off moves the
// default into oldtransitionstyle and puts its own style, given by a case-insensitive name or a
// number, in transitionstyle.
TEST_F(Rooms, OneOffStyles) {
  docommand("loadroom(hall;blend)");  // no change of room: the style is not taken
  EXPECT_EQ(mv.transitionstyle, 1);
  EXPECT_EQ(mv.oldtransitionstyle, -1);

  docommand("loadroom(yard;Blend)");
  EXPECT_EQ(mv.transitionstyle, 6);
  EXPECT_EQ(mv.oldtransitionstyle, 1);
  EXPECT_EQ(captures, 1);
  // A second one-off during the same fade keeps the default to return to.
  docommand("loadroom(yard;3)");
  EXPECT_EQ(mv.transitionstyle, 3);
  EXPECT_EQ(mv.oldtransitionstyle, 1);
  // So does a new default set meanwhile: it is the one returned to.
  docommand("setscreenchange(shutters)");
  EXPECT_EQ(mv.transitionstyle, 3);
  EXPECT_EQ(mv.oldtransitionstyle, 4);

  // A refused number leaves the one-off style 3 in place and writes a log line.
  docommand("loadroom(yard;9)");
  EXPECT_EQ(mv.transitionstyle, 3);
  EXPECT_TRUE(logged("Transition style 9 refused"));
}

TEST_F(Rooms, SetScreenChange) {
  // Each case runs after the one before it. Names match without regard to case, and numbers pass
  // through when they are allowed. Every refused or empty case comes after a 0, so this table
  // cannot tell whether a refusal keeps the old value or resets it.
  const std::pair<const char*, int> cases[] = {
      {"setscreenchange(circle)", 3}, {"setscreenchange(BLENDSLOW)", 7}, {"setscreenchange(0)", 0},
      {"setscreenchange(12)", 0},     {"setscreenchange(8)", 0},         {"setscreenchange()", 0},
      {"setscreenchange(fade)", 0},   {"setscreenchange(5)", 5}};
  for (const auto& [statement, style] : cases) {
    docommand(statement);
    EXPECT_EQ(mv.transitionstyle, style) << statement;
  }
  EXPECT_TRUE(logged("Transition style 12 refused"));
  EXPECT_TRUE(logged("Transition style 8 refused"));
}

// Unloading from a fully shown room starts a fade-out at 255. The cross-fade style 7 is swapped
// for 1 while it runs and is kept in oldtransitionstyle.
TEST_F(Rooms, UnloadRoom) {
  mv.transitionstyle = 7;
  docommand("unloadroom()");
  EXPECT_EQ(mv.fadestate, FadeState::fadeout);
  EXPECT_EQ(mv.fadevalue, 255);
  EXPECT_EQ(mv.transitionstyle, 1);  // a cross-fade has no room to fade to
  EXPECT_EQ(mv.oldtransitionstyle, 7);
  mv.fadevalue = 40;
  docommand("unloadroom()");  // only from a fully shown room
  EXPECT_EQ(mv.fadevalue, 40);
}

// Values with ms give bigger steps for shorter times (500ms gives 80, 30ms gives 1333, 0ms gives
// 2000). Plain numbers map through a table, and 0, 15 and 16 all fall back to 200.
TEST_F(Rooms, FadeSpeed) {
  const std::pair<const char*, int> cases[] = {
      {"fadespeed(500ms)", 80}, {"fadespeed(0ms)", 2000}, {"fadespeed(30 MS)", 1333},
      {"fadespeed(9)", 10},     {"fadespeed(3)", 3},      {"fadespeed(15)", 200},
      {"fadespeed(16)", 200},   {"fadespeed(0)", 200},    {"fadespeed(12)", 25}};
  for (const auto& [statement, step] : cases) {
    docommand(statement);
    EXPECT_EQ(mv.fadestep, step) << statement;
  }
}

// The sub room is yard, room 2. Opening it queues its on(enter) handler, hello(1), from the script
// set in SetUp, and clears the pending handler and the info text. The second argument, 500, gives
// a fade time of 25.
TEST_F(Rooms, SubRoomOpensAndCloses) {
  mv.menuroomname = "Yard";
  mv.pendinghandler = "open(1)";
  mv.infotext = "door";
  docommand("subroom(yard;500)");
  EXPECT_TRUE(mv.subroomopen);
  EXPECT_TRUE(mv.subroomfadein);
  EXPECT_TRUE(mv.menuroomopen);
  EXPECT_EQ(mv.subroomindex, 2);
  EXPECT_EQ(mv.subroomfadetime, 25);
  EXPECT_EQ(mv.enterexitqueue, StringList{"hello(1)"});
  EXPECT_EQ(mv.pendinghandler, "");
  EXPECT_EQ(mv.infotext, "");

  docommand("subroom(attic)");  // the open sub room stays
  EXPECT_EQ(mv.subroomindex, 2);

  // return() only ends the fade-in; realreturn() closes the sub room and the menu room and queues
  // bye(1) from on(exit).
  docommand("return()");
  EXPECT_FALSE(mv.subroomfadein);
  EXPECT_TRUE(mv.subroomopen);
  docommand("realreturn()");
  EXPECT_FALSE(mv.subroomopen);
  EXPECT_FALSE(mv.menuroomopen);
  EXPECT_EQ(mv.hovertarget, "jaaaaaaa");
  EXPECT_EQ(mv.lastmousetarget, "none");
  EXPECT_EQ(mv.enterexitqueue, (StringList{"hello(1)", "bye(1)"}));
  // With nothing open, a second realreturn() queues no further exit handler.
  docommand("realreturn()");
  EXPECT_EQ(mv.enterexitqueue.size(), 2u);

  docommand("subroom(attic)");
  EXPECT_EQ(mv.subroomindex, 1);
  EXPECT_FALSE(mv.subroomopen);
}

// The popup position is the mouse position minus the anchor (50,50), pushed back so that coinrect
// fits on the 640×480 screen. For example, mouse (630,200) gives (580,150), but 580 plus the right
// extent 90 is 670, so x becomes 640−90 = 550. Mouse (20,470) gives (−30,420); the left extent −10
// lifts x to 10 and the bottom extent 95 lowers y to 480−95 = 385.
TEST_F(Rooms, CoinInterfacePopsUpOnTheScreen) {
  mv.coininterface = true;
  mv.coinmenuroom = 2;
  mv.coinpopupfade = 100;
  mv.screenwidth = 640;
  mv.screenheight = 480;
  mv.coinanchorx = 50;
  mv.coinanchory = 50;
  mv.coinrect = {-10, -5, 90, 95};
  struct Case {
    TPoint mouse;
    TPoint pos;
  };
  const Case cases[] = {
      {{300, 200}, {250, 150}},  // room to spare
      {{630, 200}, {550, 150}},  // its right extent touches the right edge
      {{20, 470}, {10, 385}},    // the left and bottom edges
      {{0, 0}, {10, 5}},
  };
  for (const Case& c : cases) {
    mv.coinpopup = false;
    mv.coinroomopen = false;
    mv.mousexy = c.mouse;
    mv.hovertarget = "ite4";
    docommand("popupcoin()");
    EXPECT_EQ(mv.coinpos, c.pos) << c.mouse.x << "," << c.mouse.y;
    EXPECT_TRUE(mv.coinpopup);
    EXPECT_EQ(mv.cointarget, "ite4");
    EXPECT_TRUE(mv.coinroomopen);
    EXPECT_EQ(mv.coinroom, 2);
    EXPECT_EQ(mv.coinroomfadetime, 5);
  }
  mv.mousexy = {300, 200};
  // A popup that is already up keeps the position of the last case, (10,5), even though the mouse
  // has moved.
  docommand("popupcoin()");  // already up
  EXPECT_EQ(mv.coinpos, (TPoint{10, 5}));

  docommand("coinreturn()");
  EXPECT_FALSE(mv.coinfadein);
  mv.enterexitqueue.clear();
  // Closing the coin room resets the popup position to (0,0) and queues the room's on(exit)
  // handler. The queue was cleared first, so that handler is the only entry.
  docommand("realcoinreturn()");
  EXPECT_FALSE(mv.coinroomopen);
  EXPECT_FALSE(mv.coinpopup);
  EXPECT_EQ(mv.coinpos, (TPoint{0, 0}));
  EXPECT_EQ(mv.enterexitqueue, StringList{"bye(1)"});
}

// The active shape's corners (2,1), (6,1), (6,4) and (2,4) fill columns 2 to 5 of rows 1 to 3, so
// the right and bottom edges stay clear. The inactive shape 3 adds nothing.
TEST_F(Rooms, ParticleMaskOfStyleTwoShapes) {
  Rroom& yard = mv.rooms[2];
  yard.width = 8;
  yard.height = 6;
  yard.fxshape[2] = {true, false, 2, "", 0, {}, {}, 0, {}};
  yard.fxshape[2].ecken[1] = {2, 1};
  yard.fxshape[2].ecken[2] = {6, 1};
  yard.fxshape[2].ecken[3] = {6, 4};
  yard.fxshape[2].ecken[4] = {2, 4};
  yard.fxshape[3] = {false, false, 2, "", 0, {}, {}, 0, {}};  // inactive
  mv.fadestate = FadeState::leer;
  docommand("loadroom(yard)");
  ASSERT_TRUE(mv.roomfxbitmap);
  std::string rows;
  for (int y = 0; y < 6; ++y) {
    // The mask is read row by row, 8 pixels wide, with '#' for filled pixels and '/' ending each
    // row.
    for (int x = 0; x < 8; ++x) rows += mv.fxbitmap.pixels[y * 8 + x] == maskfilled ? '#' : '.';
    rows += '/';
  }
  EXPECT_EQ(rows, "......../..####../..####../..####../......../......../");

  // A crossed quadrilateral fills its two triangles (even-odd), clipped to the room.
  yard.fxshape[2].ecken[3] = {2, 4};
  yard.fxshape[2].ecken[4] = {6, 4};
  const std::optional<RBitmap> bow = roomfxmask(yard);
  ASSERT_TRUE(bow);
  EXPECT_EQ(bow->pixels[1 * 8 + 4], maskfilled);
  EXPECT_EQ(bow->pixels[1 * 8 + 2], maskclear);
  EXPECT_EQ(bow->pixels[2 * 8 + 4], maskclear);
  // A room of 1<<20 by 1<<20 pixels yields no mask at all.
  yard.width = 1 << 20;
  yard.height = 1 << 20;
  EXPECT_FALSE(roomfxmask(yard));

  mv.fadestate = FadeState::leer;
  docommand("loadroom(hall)");  // no mask shape: the old mask goes
  EXPECT_FALSE(mv.roomfxbitmap);
  EXPECT_TRUE(mv.fxbitmap.pixels.empty());
}

// ---- Room images -------------------------------------------------------------

std::string pnm(int w, int h) {
  // Builds a binary P6 image of w×h pixels with maximum value 255; every one of the w*h*3 bytes
  // holds the same value.
  return "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n" +
         std::string(static_cast<std::size_t>(w * h * 3), '\x40');
}

// The archive data/gfx.dat holds yardbg, door and ghost. Clouds sits only in the work folder, and
// lost is catalogued but exists nowhere, so each source of room images gets its own case.
class RoomImages : public Rooms {
 protected:
  void SetUp() override {
    Rooms::SetUp();
    // Both set-up and tear-down reset the archive handle and empty the image list. The count of 3
    // checked below relies on starting from no registered images.
    zipmaster().reset();
    imagelist().clear();
    mv.exepath = program.path();
    mv.temppath = program.file("work");
    std::filesystem::create_directories(program.file("data"));
    std::filesystem::create_directories(program.file("in"));
    std::filesystem::create_directories(mv.temppath);
    for (const char* f : {"yardbg.png", "door.png", "ghost.png"})
      program.write(std::string("in/") + f, pnm(2, 2));
    const std::string command = "cd '" + program.file("in") + "' && zip -q '" +
                                program.file("data/gfx.dat") + "' * >/dev/null";
    // The set-up stops here if the external zip tool fails.
    ASSERT_EQ(std::system(command.c_str()), 0);
    program.write("work/clouds.png", pnm(4, 4));  // already extracted

    const char* catalogue[] = {"yardbg", "door", "ghost", "clouds", "lost"};
    for (int i = 0; i < 5; ++i) {
      mv.imagepool.name[i] = catalogue[i];
      mv.imagepool.endung[i] = "png";
    }
    Rroom& yard = mv.rooms[2];
    yard.mainimage = "yardbg";
    yard.paraimage = "clouds";
    yard.objekt[1] = Rroomobj{};
    yard.objekt[1].instance = "door";
    yard.objekt[1].sourcenum = 5;
    // Object slot 2 has no instance, so its source object 6 and its image ghost are not part of
    // the room.
    yard.objekt[2].sourcenum = 6;  // not placed: no instance
    mv.gameobjs[5].frame[1][1].image1 = "door";
    // Image names are taken from both image fields and from any frame index, not just the first
    // frame.
    mv.gameobjs[5].frame[4][30].image2 = "door";
    mv.gameobjs[5].frame[2][3].image1 = "lost";  // in the catalogue, not in the archive
    mv.gameobjs[6].frame[1][1].image1 = "ghost";
  }
  void TearDown() override {
    zipmaster().reset();
    imagelist().clear();
    Rooms::TearDown();
  }
  // Looks the name up without loading anything; -1 means it is not registered under that category.
  static bool registered(const char* category, const char* name) {
    return findimage(category, name, false) != -1;
  }
  ScratchFolder program;
};

// Loading yard registers its main image, its parallax image and the frame images of its placed
// objects. Ghost is never extracted, and lost is not registered because the archive lacks it.
TEST_F(RoomImages, LoadRoomExtractsAndRegistersTheRoomsImages) {
  mv.fadestate = FadeState::leer;
  docommand("loadroom(yard)");
  for (const char* name : {"yardbg", "clouds", "door"})
    EXPECT_TRUE(registered("roo", name)) << name;
  EXPECT_FALSE(registered("roo", "ghost"));
  EXPECT_FALSE(registered("roo", "lost"));
  EXPECT_FALSE(std::filesystem::exists(mv.temppath + "/ghost.png"));
  EXPECT_EQ(imagelist().count(), 3);
}

// A sub room registers under "sub" rather than "roo" and skips the parallax image.
TEST_F(RoomImages, SubRoomImagesHaveTheirOwnCategoryAndNoParallax) {
  docommand("subroom(yard)");
  EXPECT_TRUE(registered("sub", "yardbg"));
  EXPECT_TRUE(registered("sub", "door"));
  EXPECT_FALSE(registered("sub", "clouds"));
  EXPECT_FALSE(registered("roo", "yardbg"));
}

}  // namespace
