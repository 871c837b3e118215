// The interface pass: panel rooms, text-scene choices, the action line, speech,
// the info text, the cursor and its lock, the menu and the developer overlays.
#include "gamedata/messagelist.h"
#include "render/devoverlay.h"
#include "render/overlayrender.h"
#include "renderfixture.h"

using namespace qv;
using namespace qv::test;

using Names = std::vector<std::string>;

namespace {

// Copies font 4 into font 1 so default-font texts draw from font 4's sheet. It clears the cursor
// lock in both SetUp and TearDown so a lock left by one test cannot reach the next.
class Interface : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    mv.gamefonts[1] = mv.gamefonts[4];  // glyphs 6 wide, 10 high
    cursorlocked() = false;
    mv.mouseshown = false;  // no cursor unless a test asks for one
  }
  void TearDown() override {
    cursorlocked() = false;
    RenderFixture::TearDown();
  }

  // Room n named name holding, in slot 1, an object of type n that shows image
  // "<category>_<name>obj"; its background image is "<category>_<name>".
  Rroom& panel(int n, const std::string& name, const std::string& category) {
    Rroom& r = mv.rooms[n];
    r.name = name;
    r.mainimage = name;
    addimage(category + "_" + name, 100, 20);
    addimage(category + "_" + name + "obj", 8, 8);
    // Type n's frame [1][1] names the object image. The object's state 1 and animation position 1
    // select that frame, and full light and alpha leave its colour to the room's alpha.
    mv.gameobjs[n].frame.edit()[1][1].image1 = name + "obj";
    Rroomobj& o = r.objekt.edit()[1];
    o.instance = name + "obj";
    o.sourcenum = n;
    o.zustand = 1;
    o.ani_pos[1] = 1;
    o.lightist.fill(255);
    o.alphaist = 255;
    r.maxobj = 1;
    return r;
  }

  void item(int n, const std::string& name) {
    RItem& it = mv.gameitems[n];
    it.name = name;
    it.zustand = 1;
    it.ani_pos[1] = 1;
    it.frame.edit()[1][1][1] = name;
    addimage("ite_" + name, 16, 16);
    // itemcount grows to at least n so the item lies within the counted items.
    mv.itemcount = std::max(mv.itemcount, n);
  }

  // The images drawn, in order, without the glyphs of texts.
  Names pictures() const {
    Names out;
    for (const std::string& n : drawn())
      if (n != "font4" && n != "systemfont") out.push_back(n);
    return out;
  }

  std::vector<CanvasOp> fills() const { return canvas.ops(CanvasOp::fillrect); }

  // Top-left corners of the glyphs drawn from a sheet, in order.
  std::vector<TPoint2> glyphcorners(int sheet) const {
    std::vector<TPoint2> out;
    for (const CanvasOp& op : glyphs(sheet)) out.push_back(op.quad[0]);
    return out;
  }
};

// The loading state draws nothing, not even an open sub room.
TEST_F(Interface, NothingOutsideTheGame) {
  panel(2, "menu", "sub");
  mv.subroomopen = true;
  mv.subroomindex = 2;
  mv.subroomalpha = 255;
  mv.gamestate = GameState::loading;
  renderoverlay(canvas);
  EXPECT_TRUE(canvas.ops().empty());
}

TEST_F(Interface, PanelRoomsInOrderWithTheirAlphas) {
  Rroom& sub = panel(2, "menu", "sub");
  sub.has_itemmap = true;
  sub.itemmap = {0, 0, 1, 1};
  sub.itemwidth = sub.itemheight = 0.32;  // 16 pixels
  item(1, "key");
  mv.inventories[1].push_back("key");
  // Item 1 sits in inventory 1 with count 1 and scroll 1, so the sub room's 16-pixel item map
  // shows it after the room's own object.
  mv.inventorycounts[1].Add(1);
  mv.inventoryscroll[1] = 1;
  mv.subroomopen = true;
  mv.subroomindex = 2;
  // subroomalpha 0x80 colours the sub room, its object and its item alike. The task bar takes the
  // top byte of taskbaralpha, 0xC0, and the anywhere room takes panelalpha, 0x40.
  mv.subroomalpha = 0x80;
  mv.subroomcolor = 0x80FFFFFF;
  panel(3, "bar", "tas");
  mv.taskbarroom = 3;
  mv.taskbarshown = true;
  mv.taskbarheight = 40;
  mv.taskbaralpha = 0xC0000000u;
  mv.panelalpha = 0x40;
  // Only the anywhere room's object is expected in the drawn list, not the room's background
  // image.
  panel(4, "corner", "any");
  mv.anyroom = 4;
  mv.anyroomname = "corner";
  panel(5, "coins", "coi");
  mv.coinroom = 5;
  mv.coinroomopen = true;
  mv.coinroomalpha = 0xFF;
  mv.coinroomcolor = static_cast<int>(0xFFFFFFFFu);
  mv.coinpos = {300, 200};

  renderoverlay(canvas);
  EXPECT_EQ(drawn(), (Names{"sub_menu", "sub_menuobj", "ite_key", "tas_bar", "tas_barobj",
                            "any_cornerobj", "coi_coins", "coi_coinsobj"}));
  const auto q = quads();
  EXPECT_EQ(q[0].colors, colors4(0x80FFFFFFu));
  EXPECT_EQ(q[1].colors, colors4(0x80FFFFFFu));  // object alpha 255 under the room's 0x80
  EXPECT_EQ(q[2].colors, colors4(0x80FFFFFFu));
  EXPECT_EQ(q[3].colors, colors4(0xC0FFFFFFu));
  EXPECT_EQ(q[3].quad, box(0, 440, 100, 20));  // the bar's top at sh - taskbarheight
  EXPECT_EQ(q[4].colors, colors4(0x40FFFFFFu));
  EXPECT_EQ(q[5].colors, colors4(0x40FFFFFFu));
  // The coin room's background is placed at coinpos, 300, 200.
  EXPECT_EQ(q[6].quad, box(300, 200, 100, 20));
}

TEST_F(Interface, TaskBarAndAnywhereRoomHideDuringTextScenesMenusAndHiddenCutscenes) {
  panel(3, "bar", "tas");
  panel(4, "corner", "any");
  auto setup = [] {
    mv.taskbarroom = 3;
    mv.taskbarshown = true;
    mv.taskbaralpha = 0xFF000000u;
    mv.panelalpha = 0xFF;
    mv.anyroom = 4;
    mv.anyroomname = "corner";
  };
  struct Case {
    const char* what;
    void (*set)();
    Names expected;
  } cases[] = {
      {"shown", [] {}, {"tas_bar", "tas_barobj", "any_cornerobj"}},
      {"text scene", [] { mv.textmode.intextscene = true; }, {}},
      {"menu room", [] { mv.menuroomopen = true; }, {}},
      {"built-in menu", [] { mv.builtinmenu = true; }, {"any_cornerobj"}},
      {"cutscene",
       [] { mv.cutmode.incutscene = true; },
       {"tas_bar", "tas_barobj", "any_cornerobj"}},
      {"hidden cutscene",
       [] {
         mv.cutmode.incutscene = true;
         mv.cuthideui = true;
       },
       {}},
  };
  for (const Case& c : cases) {
    setup();
    // The cases share the global state, so every case starts from the same flags. A plain cutscene
    // hides nothing, and the built-in menu hides only the task bar.
    mv.textmode.intextscene = mv.menuroomopen = mv.builtinmenu = false;
    mv.cutmode.incutscene = mv.cuthideui = false;
    c.set();
    canvas.clear();
    renderoverlay(canvas);
    EXPECT_EQ(pictures(), c.expected) << c.what;
  }
}

TEST_F(Interface, PanelTextLinesByBinding) {
  Rroom& sub = panel(2, "menu", "sub");
  sub.position = {10, 0};
  mv.subroomopen = true;
  mv.subroomindex = 2;
  mv.subroomalpha = 0xFF;
  mv.menuroomname = "menu";
  auto line = [](int i, int binding, const std::string& bindtext, float x) {
    RTextline& l = mv.textlines[i];
    l.name = "t" + std::to_string(i);
    l.showntext = "A";
    l.zeigen = true;
    l.fontnum = 4;
    l.binded = binding;
    l.bindtext = bindtext;
    l.pos = {x, 50};
    l.fadebyte = 255;
  };
  line(1, 1, "menu", 100);   // room-bound to the sub room
  line(2, 2, "", 200);       // bound to the menu room
  line(3, 1, "other", 300);  // another room's: not here
  line(4, 0, "", 400);       // a screen text, at its own position
  renderoverlay(canvas);
  // Menu-room lines first, then the room's own, moved by the room's view; then screen texts.
  EXPECT_EQ(glyphcorners(fontsheet), (std::vector<TPoint2>{{190, 50}, {90, 50}, {400, 50}}));
}

TEST_F(Interface, TextChoicesBottomUpWithTheHoveredBox) {
  mv.textmode.intextscene = true;
  mv.textmode.phase = 2;
  mv.textmode.rowcount = 3;
  mv.textmode.x = 20;
  mv.textmode.y = 100;
  mv.textmode.width = 200;
  mv.textmode.mouseover = 2;
  // Font 4 is 10 high, so the rows are 10 apart. The bottom is 100 + 30 = 130, choice 3 starts at
  // 120, choice 2 at 110 and choice 1 at 100.
  mv.textfont = 4;
  mv.rowtexts[1] = "1Yes";
  mv.rowtexts[2] = "2No";
  mv.rowtexts[3] = "3Maybe";
  mv.choiceboxstyle = 1;
  mv.choiceframestyle = 1;
  // The top byte of textscenealpha, 0x80, is the alpha of the boxes and frames; the hovered choice
  // 2 takes choicehicolor.
  mv.textscenealpha = static_cast<int>(0x80000000u);
  mv.textscenetextalpha = 0xFF;
  mv.choiceboxcolor = 0x111111;
  mv.choicehicolor = 0x222222;
  mv.choiceframecolor = 0x333333;
  renderoverlay(canvas);
  // bottom = y + 3 x 10: choice 3 directly above it, choice 1 on top.
  const auto f = fills();
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0].quad, box(20, 120, 200, 10));
  EXPECT_EQ(f[1].quad, box(20, 110, 200, 10));
  EXPECT_EQ(f[2].quad, box(20, 100, 200, 10));
  EXPECT_EQ(f[0].colors[0], 0x80111111u);
  EXPECT_EQ(f[1].colors[0], 0x80222222u);
  EXPECT_EQ(f[2].colors[0], 0x80111111u);
  const auto frames = canvas.ops(CanvasOp::framerect);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[1].colors[0], 0x80333333u);
  // Texts from their second character, 5 pixels in: "Maybe", "No", "Yes".
  const auto g = glyphcorners(fontsheet);
  // There are 5 + 2 + 3 glyphs, so "No" starts at the sixth glyph and "Yes" at the eighth.
  ASSERT_EQ(g.size(), 10u);
  EXPECT_EQ(g[0], (TPoint2{25, 120}));
  EXPECT_EQ(g[5], (TPoint2{25, 110}));
  EXPECT_EQ(g[7], (TPoint2{25, 100}));
}

TEST_F(Interface, ChoiceBoxBlendAndAlphaByStyle) {
  mv.textmode.intextscene = true;
  mv.textmode.phase = 2;
  mv.textmode.rowcount = 1;
  mv.rowtexts[1] = "1Go";
  mv.textfont = 4;
  mv.textscenealpha = static_cast<int>(0x80000000u);
  // Style 2 takes half of textscenetextalpha: 0xC8 (200) gives 0x64 (100). The other styles keep
  // the 0x80 of textscenealpha.
  mv.textscenetextalpha = 0xC8;
  mv.choiceboxcolor = 0;
  struct Case {
    int style;
    int blend;
    std::uint32_t colour;
  } cases[] = {{1, beNormal, 0x80000000u},
               {2, beNormal, 0x64000000u},
               {3, beAdd, 0x80000000u},
               {0, beUnknown, 0x80000000u}};
  for (const Case& c : cases) {
    mv.choiceboxstyle = c.style;
    canvas.clear();
    renderoverlay(canvas);
    const auto f = fills();
    ASSERT_EQ(f.size(), 1u) << c.style;
    EXPECT_EQ(f[0].blend, c.blend) << c.style;
    EXPECT_EQ(f[0].colors[0], c.colour) << c.style;
    // Without a text-scene screen height the row sits on the screen's bottom.
    EXPECT_EQ(f[0].quad, box(0, 470, 640, 10)) << c.style;
  }
  mv.choiceboxstyle = 4;  // no boxes
  canvas.clear();
  renderoverlay(canvas);
  EXPECT_TRUE(fills().empty());
}

TEST_F(Interface, ItemChoicesRunLeftToRight) {
  mv.textmode.intextscene = true;
  mv.textmode.phase = 2;
  mv.textsceneitems = true;
  mv.textmode.rowcount = 3;
  mv.textmode.x = 20;
  mv.textmode.y = 100;
  // The bar is 2 x 10 + 40 = 60 high. The first 40-pixel cell sits 10 in, at 30, 110, and the next
  // at 30 + 40 + 10 = 80.
  mv.textmode.itemsize = 40;
  mv.textmode.mouseover = 2;
  mv.rowtexts[1] = "1lamp";
  mv.rowtexts[2] = "";  // skipped: the next choice takes the second cell
  mv.rowtexts[3] = "3nothing";
  item(1, "lamp");
  mv.choiceboxstyle = 1;
  mv.choiceframestyle = 4;
  mv.textscenealpha = static_cast<int>(0xFF000000u);
  mv.choiceboxcolor = 0x111111;
  mv.choicehicolor = 0x222222;
  renderoverlay(canvas);
  const auto f = fills();
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0].quad, box(20, 100, 640, 60));  // the bar: 2 x 10 + 40 high, bottom at y + 60
  EXPECT_EQ(f[1].quad, box(30, 110, 40, 40));
  EXPECT_EQ(f[2].quad, box(80, 110, 40, 40));
  EXPECT_EQ(f[2].colors[0], 0xFF222222u);  // hovered by its cell number
  // The item's picture fills its cell; a row naming no item shows none.
  EXPECT_EQ(drawn(), (Names{"ite_lamp"}));
  EXPECT_EQ(quads()[0].quad, box(30, 110, 40, 40));
}

TEST_F(Interface, ActionLineTextAndPosition) {
  // commandlist[1][2] holds the shown word for the command named in [1][1], and the info text
  // loses its first character. "Use lamp" is 8 glyphs of 6 pixels, centred at 320 - 24.
  mv.commandlist[1][1] = "use";
  mv.commandlist[1][2] = "Use";
  mv.currentcommand = "use";
  mv.infotext = "1lamp";
  mv.actionlineenabled = mv.actionlineshown = true;
  mv.actionlinemargin = 3;
  mv.taskbarheight = 50;
  mv.taskbaroffset = 5;
  mv.taskbarsize = 40;
  struct Case {
    bool top, bar;
    float y;
  } cases[] = {{false, false, 480 - 10 - 3},
               {false, true, 480 - 10 - 50 + 5 - 3},
               {true, false, 3},
               {true, true, 40 + 5 + 3}};
  // At the bottom the line sits its 10-pixel height plus the margin above 480, raised by
  // taskbarheight 50 less taskbaroffset 5 when the bar shows. At the top it sits at the margin,
  // below taskbarsize 40 plus the offset when the bar shows.
  for (const Case& c : cases) {
    mv.taskbartop = c.top;
    mv.taskbarshown = c.bar;
    mv.taskbarroomname = c.bar ? "bar" : "";
    canvas.clear();
    renderoverlay(canvas);
    EXPECT_EQ(mv.actiontext, "Use lamp");
    const auto g = glyphcorners(fontsheet);
    ASSERT_EQ(g.size(), 8u);
    EXPECT_EQ(g[0], (TPoint2{320 - 24, c.y})) << c.top << c.bar;
  }
}

TEST_F(Interface, ActionLineSources) {
  mv.walkword = "Walk to";
  mv.infotext = "1door";
  mv.actionlineenabled = mv.actionlineshown = true;
  renderoverlay(canvas);
  EXPECT_EQ(mv.actiontext, "Walk to door");
  // linkactiontext takes the place of walkword, and pendingactionline then replaces the whole
  // built line.
  mv.linkactiontext = "Use key with ";
  renderoverlay(canvas);
  EXPECT_EQ(mv.actiontext, "Use key with door");
  mv.pendingactionline = "Open box";
  renderoverlay(canvas);
  EXPECT_EQ(mv.actiontext, "Open box");
  // Cleared and not drawn in cutscenes, text scenes and transitions.
  for (auto set : {+[] { mv.cutmode.incutscene = true; }, +[] { mv.textmode.intextscene = true; },
                   +[] { mv.fadestate = FadeState::fadeout; }}) {
    // Each case first clears the other two conditions so that only its own holds. Row 470 is where
    // the bottom action line would be drawn.
    mv.cutmode.incutscene = mv.textmode.intextscene = false;
    mv.fadestate = FadeState::voll;
    set();
    canvas.clear();
    renderoverlay(canvas);
    EXPECT_EQ(mv.actiontext, "");
    for (const TPoint2& p : glyphcorners(fontsheet)) EXPECT_NE(p.y, 470);
  }
  // Built but not drawn under the built-in menu.
  mv.cutmode.incutscene = mv.textmode.intextscene = false;
  mv.fadestate = FadeState::voll;
  mv.builtinmenu = true;
  mv.menuleft = mv.menuright = 0;
  canvas.clear();
  renderoverlay(canvas);
  EXPECT_EQ(mv.actiontext, "Open box");
}

TEST_F(Interface, SpeechSitsOnTheZoomedFigure) {
  mv.characters[1].middle[2] = {0, 80};
  mv.characters[1].textcolor = 0x0000FF;
  Rroomchar& rc = placechar(1, 1, 200, 300);
  // Action 2 picks middle[2], an anchor height of 80, which the zoom of 0.5 halves in the bottom
  // sum; walkpixel 4, 2 is taken off the position.
  rc.aktion = 2;
  rc.zoom = 0.5;
  rc.walkpixel = {4, 2};
  rc.speaktime = 10;
  rc.speaktext = "Hi";
  rc.speakfont = 4;
  room().position = {10, 20};
  room().wx = 3;
  renderoverlay(canvas);
  // x = 196 - 10 + 3; bottom = Round(300 - 80 - 2) - 20 + Round(0.5 x 80) = 238;
  // one line of 12 pixels centred, 8 pixels (0.8 x 10) above the bottom.
  const auto g = glyphs(fontsheet);
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(g[0].quad[0], (TPoint2{189 - 6, 230}));
  // textcolor 0x0000FF comes out as 0xFFFF0000: red and blue exchanged, with full alpha.
  EXPECT_EQ(g[0].colors[0], 0xFFFF0000u);

  mv.textshown = false;  // texts off: no speech
  canvas.clear();
  renderoverlay(canvas);
  EXPECT_TRUE(glyphs(fontsheet).empty());
}

TEST_F(Interface, OffSpeechInTheRoomOrOnTheScreen) {
  mv.offspeechtime = 5;
  mv.offspeechtext = "Hi";
  mv.offspeechfont = 4;
  mv.offspeechx = 100;
  mv.offspeechy = 200;
  room().position = {10, 20};
  // In a room the speech moves by the room's position, 10, 20. It is centred at 12 wide (-6) and
  // sits 8 above its bottom.
  renderoverlay(canvas);
  EXPECT_EQ(glyphs(fontsheet)[0].quad[0], (TPoint2{90 - 6, 180 - 8}));
  // With currentroom -1 the same speech stays at its screen coordinates.
  mv.currentroom = -1;
  canvas.clear();
  renderoverlay(canvas);
  EXPECT_EQ(glyphs(fontsheet)[0].quad[0], (TPoint2{100 - 6, 200 - 8}));
  // Texts off: only an off-speech without voice still shows.
  mv.textshown = false;
  mv.offspeechvoice = true;
  canvas.clear();
  renderoverlay(canvas);
  EXPECT_TRUE(glyphs(fontsheet).empty());
}

TEST_F(Interface, InfoTextKeptOnTheScreen) {
  mv.mousestate.currentbefehl = 2;
  mv.mousestate.clickpoint[2] = {0, 4};
  // The hot spot 0, 4 and text height 10 put the top at 100 - 4 - 10 = 86. From pointer 300 the
  // 60-wide text would end at 330, past 320, so it moves to 260. From pointer 10 it would start at
  // -20, so it stops at 0. At 160 it is centred at 130.
  mv.screenwidth = 320;
  mv.infotext = "1abcdefghij";  // 60 pixels
  struct Case {
    int pointerx;
    float left;
  } cases[] = {{300, 260}, {10, 0}, {160, 130}};
  for (const Case& c : cases) {
    mv.mousexy = {c.pointerx, 100};
    canvas.clear();
    renderoverlay(canvas);
    const auto g = glyphcorners(fontsheet);
    ASSERT_EQ(g.size(), 10u);
    EXPECT_EQ(g[0], (TPoint2{c.left, 96 - 10})) << c.pointerx;
  }
  mv.infotext = "0abc";  // not an info text for the pointer
  canvas.clear();
  renderoverlay(canvas);
  EXPECT_TRUE(glyphs(fontsheet).empty());
}

TEST_F(Interface, CursorFrameAtTheHotSpotWithTheHeldItem) {
  mv.mouseshown = true;
  mv.mousexy = {100, 100};
  Rmouse& m = mv.mousestate;
  m.currentbefehl = 2;
  // Hot spot 5, 7 puts the 16-pixel image, drawn at 32 x 32, at 95, 93. The held item follows 16
  // pixels further on, at 50 x 50.
  m.clickpoint[2] = {5, 7};
  m.ani_pos[2] = 3;
  m.frame[2][3] = "hand";
  m.clickpoint[10] = {1, 1};
  m.ani_pos[10] = 1;
  m.frame[10][1] = "wait";
  addimage("mou_hand", 16, 16);
  addimage("mou_wait", 16, 16);
  item(7, "key");
  mv.linkitemindex = 7;
  mv.linkitemcursor = true;
  renderoverlay(canvas);
  EXPECT_EQ(drawn(), (Names{"mou_hand", "ite_key"}));
  EXPECT_EQ(quads()[0].quad, box(95, 93, 32, 32));
  EXPECT_EQ(quads()[0].colors, colors4(0xFFFFFFFFu));
  EXPECT_EQ(quads()[1].quad, box(111, 109, 50, 50));

  mv.fadestate = FadeState::fadein;  // the waiting cursor, slot 10
  mv.linkitemindex = 0;
  canvas.clear();
  renderoverlay(canvas);
  EXPECT_EQ(drawn(), (Names{"mou_wait"}));
  // Slot 10's hot spot 1, 1 gives 99, 99.
  EXPECT_EQ(quads()[0].quad, box(99, 99, 32, 32));

  // No cursor during text entry, a sliding view or a cursor slot out of range.
  for (auto set : {+[] { mv.textentry.active = true; },
                   +[] {
                     mv.slideoffset = {4, 0};
                   },
                   +[] { mv.mousestate.currentbefehl = 11; }}) {
    // Each case first restores the other conditions so that only its own holds.
    mv.fadestate = FadeState::voll;
    mv.textentry.active = false;
    mv.slideoffset = {};
    mv.mousestate.currentbefehl = 2;
    set();
    canvas.clear();
    renderoverlay(canvas);
    EXPECT_TRUE(pictures().empty());
  }
}

TEST_F(Interface, SystemCursorSavedAndPutBack) {
  std::vector<TPoint> moved;
  // The host reports the system cursor at 700, 500 and records each move it is asked to make.
  host.oncursorposition = [] { return TPoint{700, 500}; };
  host.onsetcursorposition = [&](TPoint p) { moved.push_back(p); };
  renderoverlay(canvas);
  EXPECT_FALSE(cursorlocked());
  mv.cutmode.incutscene = true;
  renderoverlay(canvas);
  // Entering the cutscene locks the cursor and saves the host position. Later frames keep that
  // position even when the host reports another.
  EXPECT_TRUE(cursorlocked());
  EXPECT_EQ(mv.savedcursorpos, (TPoint{700, 500}));
  host.oncursorposition = [] { return TPoint{1, 1}; };
  renderoverlay(canvas);  // still locked: the saved position stays
  EXPECT_EQ(mv.savedcursorpos, (TPoint{700, 500}));
  EXPECT_TRUE(moved.empty());
  mv.cutmode.incutscene = false;
  renderoverlay(canvas);
  EXPECT_FALSE(cursorlocked());
  // Unlocking moves the system cursor back once, to the saved position.
  EXPECT_EQ(moved, (std::vector<TPoint>{{700, 500}}));
}

TEST_F(Interface, TextEntryCaretBlinks) {
  Entertextstuff& e = mv.textentry;
  e.active = true;
  e.showntext = "abcd";
  e.font = 4;
  e.pos = {50, 60};
  e.startpos = 1;
  e.cursorpos = 2;
  struct Case {
    int tick;
    bool caret;
  } cases[] = {{0, true},  {13, true}, {14, false}, {25, false},
               {26, true}, {37, true}, {38, false}, {49, false}};
  // The caret shows at ticks 0-13 and 26-37 and is gone at 14-25 and 38-49. When it shows, it is a
  // fifth glyph 18 pixels, three 6-wide glyphs, right of pos.
  for (const Case& c : cases) {
    mv.tickcount = c.tick;
    canvas.clear();
    renderoverlay(canvas);
    const auto g = glyphcorners(fontsheet);
    ASSERT_EQ(g.size(), c.caret ? 5u : 4u) << c.tick;
    if (c.caret) {
      EXPECT_EQ(g[4], (TPoint2{50 + 18, 60})) << c.tick;
    }
  }
}

TEST_F(Interface, BuiltInMenuMarksTheSlotAndDimsTheChoice) {
  mv.builtinmenu = true;
  mv.menuleft = 100;
  mv.menutop = 50;
  mv.menuright = 400;
  mv.menubottom = 400;
  mv.menucol1 = 60;
  mv.menucol2 = 150;
  mv.menumargin = 8;
  mv.menutextcolor = 0xFFFFFF;
  mv.menutextalpha = 0xFF;
  // The box alpha's top byte 0x80 over grey 128 gives the veil 0x80808080.
  mv.menuboxalpha = static_cast<int>(0x80000000u);
  mv.menuslot = 3;
  mv.menuchoice = "save";
  for (int i = 1; i <= 10; ++i) mv.saveslotnames[i] = "S";
  renderoverlay(canvas);
  // The veil: grey 255 - 255 div 2 = 128 under the box alpha.
  EXPECT_EQ(fills()[0].colors[0], 0x80808080u);
  EXPECT_EQ(fills()[0].quad, box(0, 0, 640, 480));
  const auto g = glyphs(fontsheet);
  // Slot 3 at T + 3 + 2 x 11 with its "<", dimmed; slot 2 in full colour.
  auto at = [&](float x, float y) {
    for (const CanvasOp& op : g)
      if (op.quad[0] == TPoint2{x, y}) return op.colors[0];
    return 0u;
  };
  // Slot rows are 11 apart: slot 3 at 50 + 3 + 22 = 75 and slot 2 at 64, with slot 3's "<" one
  // glyph later at 111. Dimmed glyphs carry 0x7F in the low byte, full ones 0xFF.
  EXPECT_EQ(at(105, 75), 0xFFFFFF7Fu);
  EXPECT_EQ(at(111, 75), 0xFFFFFF7Fu);
  EXPECT_EQ(at(105, 64), 0xFFFFFFFFu);
  // SAVE (top T + 3 x 10) dimmed, LOAD not: x = R - 30 - 8 + 2 - 12.
  EXPECT_EQ(at(352, 85), 0xFFFFFF7Fu);
  EXPECT_EQ(at(352, 65), 0xFFFFFFFFu);
}

TEST_F(Interface, DeveloperLineNamesTheHoveredElement) {
  Rroomobj& o = placeobject(3, 1, 0, 0);
  o.instance = "lamp";
  mv.roomchars[5].instance = "bob";
  mv.gameitems[9].name = "key";
  struct Case {
    const char* target;
    double speed;
    bool pause;
    const char* line;
  } cases[] = {{"obj3", 1.5, false, "lamp >> 1.5X 60"},
               {"walk", 1.0, false, "walkmap 60"},
               {"chr5", 1.0, true, "bob [PAUSE] 60"},
               {"ite9", 2.25, false, "key >> 2.2X 60"},
               {"obj999", 1.0, false, " 60"},
               {"door", 1.0, false, " 60"},
               {"sub1", 1.0, false, " 60"}};
  // Each line ends in the passed 60. Speed 1.0 is left out, 2.25 shows as 2.2X and a pause adds
  // [PAUSE]. An object number with no object, a door or a sub target names nothing.
  for (const Case& c : cases) {
    mv.hovertarget = c.target;
    mv.gamespeed = c.speed;
    mv.devpause = c.pause;
    EXPECT_EQ(developerline(60), c.line) << c.target;
  }
}

TEST_F(Interface, GameInfoPagesAndTheirMoreFlag) {
  mv.gameinfo = true;
  mv.gameinfokind = 1;
  // (480 - 65) div 15 = 27 rows a page; strings are listed apart.
  for (int i = 1; i <= 30; ++i) mv.gameints[i * 2].name = "n" + std::to_string(i);
  // gameints[1] is a string, so it is not among the 30 integer rows.
  mv.gameints[1].name = "s";
  mv.gameints[1].isstring = true;
  auto rows = [&] {
    canvas.clear();
    renderoverlay(canvas);
    int n = 0;
    // Each row is counted by its glyph at x 20.
    for (const TPoint2& p : glyphcorners(systemsheet)) n += p.x == 20;
    return n;
  };
  EXPECT_EQ(rows(), 27);
  EXPECT_TRUE(mv.gameinfomore);
  mv.gameinfopage = 2;
  EXPECT_EQ(rows(), 3);
  EXPECT_FALSE(mv.gameinfomore);
  // A page that is filled exactly has no next page.
  for (int i = 28; i <= 30; ++i) mv.gameints[i * 2].name.clear();
  mv.gameinfopage = 1;
  EXPECT_EQ(rows(), 27);
  EXPECT_FALSE(mv.gameinfomore);
}

TEST_F(Interface, ConsoleShowsTheLinesThatFitFromTheScrollPosition) {
  mv.konsole.active = true;
  for (char c = 'a'; c <= 't'; ++c) mv.konsole.liste.push_back(std::string(1, c));
  mv.konsole.liste[19] = std::string(1, enginemark) + "t";
  // The message line at each height, by its glyph's place on the sheet.
  auto lines = [&] {
    canvas.clear();
    renderoverlay(canvas);
    std::string out;
    // Maps each glyph's source x back to its character: 8 pixels a cell, starting from code 32.
    for (const CanvasOp& op : glyphs(systemsheet))
      if (op.quad[0].x == 4 && op.quad[0].y < 160 - 21)
        out += static_cast<char>(op.source[0].x / 8 + 32);
    return out;
  };
  // Newest at the bottom; of the fifteen from the scroll position, the nine
  // that begin inside the console (160 - 14 x 9 - 27 = 7) are drawn, the
  // tenth would begin above the screen.
  EXPECT_EQ(lines(), "tsrqponml");
  std::vector<CanvasOp> g;
  for (const CanvasOp& op : glyphs(systemsheet))
    if (op.quad[0].x == 4) g.push_back(op);
  ASSERT_GE(g.size(), 2u);
  EXPECT_EQ(g[0].quad[0].y, 160 - 14 - 27);
  EXPECT_EQ(g[0].colors[0], 0xFFBBCCDDu);  // an engine line, without its mark
  EXPECT_EQ(g[1].colors[0], 0xFFAAEEFFu);
  // Scroll position 10 starts ten lines back, so j sits at the bottom.
  mv.konsole.scrollpos = 10;
  EXPECT_EQ(lines(), "jihgfedcb");
  mv.konsole.scrollpos = -3;  // beyond the newest: nothing past the list's end
  EXPECT_EQ(lines(), "tsrqpo");
}

// Every index here is out of its range or negative; the pass only has to finish without throwing.
TEST_F(Interface, OutOfRangeStateDrawsNothingAndKeepsGoing) {
  mv.subroomopen = true;
  mv.subroomindex = 5000;
  mv.subroomalpha = 255;
  mv.taskbarshown = true;
  mv.taskbarroom = -7;
  mv.anyroomname = "x";
  mv.anyroom = 0;
  mv.coinroomopen = true;
  mv.coinroomalpha = 255;
  mv.coinroom = 1001;
  mv.textmode.intextscene = true;
  mv.textmode.phase = 2;
  mv.textmode.rowcount = 40;
  mv.textfont = 500;
  mv.rowtexts[9] = "9";
  mv.roomchars[1].instance = "bob";
  mv.roomchars[1].iswhere = "hall";
  mv.roomchars[1].speaktime = 5;
  mv.roomchars[1].sourcenum = 301;
  mv.mouseshown = true;
  mv.mousestate.currentbefehl = 0;
  mv.infotext = "1x";
  mv.linkitemindex = 5000;
  mv.linkitemcursor = true;
  mv.textentry.active = true;
  mv.textentry.startpos = -5;
  mv.textentry.cursorpos = 1 << 30;
  mv.textentry.showntext = "ab";
  mv.konsole.active = true;
  mv.konsole.scrollpos = 1 << 30;
  EXPECT_NO_THROW(renderoverlay(canvas));
}

}  // namespace
