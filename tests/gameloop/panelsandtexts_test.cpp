// The per-tick steps of panel fades, the image sequence, text lines, speech
// times and the small countdowns.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "gamedata/mainvars.h"
#include "gameloop/panelsandtexts.h"
#include "script/commandexecutor.h"
#include "support/storedslots.h"

using namespace qv;

namespace {

// Each test starts from fresh main vars, records into ran every command keyword the steps run, and
// has two fonts: font 1 fades over 4 ticks, font 2 not at all.
class PerTick : public ::testing::Test {
 protected:
  void SetUp() override {
    resetmainvars();
    setcommandtrace([this](std::string_view keyword) { ran.emplace_back(keyword); });
    mv.fontcount = 2;
    mv.gamefonts[1].fading = 4;
    mv.gamefonts[1].rowcount = 1;
    mv.gamefonts[2].fading = 0;
    mv.gamefonts[2].rowcount = 1;
  }
  void TearDown() override { setcommandtrace({}); }

  template <class Step>
  static void repeat(int n, Step step) {
    for (int i = 0; i < n; ++i) step();
  }
  std::vector<std::string> ran;
};

// The sub room and the coin room follow one fade rule, so both run the same checks through
// pointers to their own fields.
TEST_F(PerTick, RoomPanelsFadeAndCloseAtZero) {
  struct Panel {
    const char* name;
    bool* fadein;
    int* fade;
    int* time;
    bool* open;
    Byte* alpha;
    int* colour;
    const char* closing;
  };
  const Panel panels[] = {
      {"sub room", &mv.subroomfadein, &mv.subroomfade, &mv.subroomfadetime, &mv.subroomopen,
       &mv.subroomalpha, &mv.subroomcolor, "realreturn"},
      {"coin room", &mv.coinfadein, &mv.coinroomfade, &mv.coinroomfadetime, &mv.coinroomopen,
       &mv.coinroomalpha, &mv.coinroomcolor, "realcoinreturn"},
  };
  for (const Panel& p : panels) {
    SCOPED_TRACE(p.name);
    ran.clear();
    *p.open = true;
    *p.fadein = true;
    *p.time = 4;
    *p.fade = 0;
    // Fading in with time 4 adds 1 a tick: after 2 ticks fade is 2, alpha 255 * 2 / 4, and the
    // colour carries that alpha in its top byte over white.
    repeat(2, panelfades);
    EXPECT_EQ(*p.fade, 2);
    EXPECT_EQ(*p.alpha, 128);  // 127.5 to the even neighbour
    EXPECT_EQ(static_cast<unsigned>(*p.colour), 0x80FFFFFFu);
    // The fade stops at the fade time: 7 ticks in it is 4 and alpha 255.
    repeat(5, panelfades);
    EXPECT_EQ(*p.fade, 4);
    EXPECT_EQ(*p.alpha, 255);

    *p.fadein = false;
    // Four ticks of fading out reach alpha 0 with the panel still open; the next tick closes it by
    // running its return command, just once.
    repeat(4, panelfades);
    EXPECT_EQ(*p.alpha, 0);
    EXPECT_TRUE(*p.open);
    panelfades();
    EXPECT_FALSE(*p.open) << "closed by its own command";
    EXPECT_EQ(ran, std::vector<std::string>{p.closing});

    // A fade time of 0 shows it fully at once and closes on the first tick after.
    *p.open = true;
    *p.fadein = true;
    *p.time = 0;
    panelfades();
    EXPECT_EQ(*p.alpha, 255);
    EXPECT_EQ(static_cast<unsigned>(*p.colour), 0xFFFFFFFFu);
    *p.fadein = false;
    panelfades();
    EXPECT_FALSE(*p.open);
  }
}

// The menu's frame, box and text alphas after all 3 of 3 fade ticks.
TEST_F(PerTick, BuiltinMenuAndTextSceneFades) {
  mv.builtinmenu = true;
  mv.menufadein = true;
  mv.menufadetime = 3;
  repeat(3, panelfades);
  EXPECT_EQ(static_cast<unsigned>(mv.menuframealpha), 0xFF000000u);
  EXPECT_EQ(static_cast<unsigned>(mv.menuboxalpha), 0x55000000u);
  EXPECT_EQ(mv.menutextalpha, 255);
  mv.menufadein = false;
  // Three ticks of fading out keep the menu open; the fourth closes it.
  repeat(3, panelfades);
  EXPECT_TRUE(mv.builtinmenu);
  panelfades();
  EXPECT_FALSE(mv.builtinmenu);
  mv.menufadetime = 0;
  // With fade time 0 the box alpha is set to 0x88 at once, here with the menu already closed.
  panelfades();
  EXPECT_EQ(static_cast<unsigned>(mv.menuboxalpha), 0x88000000u);

  // Text-scene choices fade only while a text scene runs, and end it at 0.
  mv.textscenefadein = true;
  mv.textscenefadetime = 2;
  panelfades();
  EXPECT_EQ(mv.textscenefade, 0);
  mv.textmode.intextscene = true;
  panelfades();
  // One of 2 ticks: text alpha 127.5 rounds to 128, the background's top byte is 0x80.
  EXPECT_EQ(mv.textscenefade, 1);
  EXPECT_EQ(mv.textscenetextalpha, 128);
  EXPECT_EQ(static_cast<unsigned>(mv.textscenealpha), 0x80000000u);
  mv.textscenefadein = false;
  mv.textsceneending = true;
  // One tick of fading out takes the fade from 1 to 0, which ends the scene and clears the ending
  // flag in the same call.
  panelfades();
  EXPECT_FALSE(mv.textmode.intextscene);
  EXPECT_FALSE(mv.textsceneending);
}

TEST_F(PerTick, ImageSequenceEndsAfterItsLastFrame) {
  mv.movie.active = true;
  mv.movie.count = 1;
  mv.movie.step = 0.5;
  std::vector<int> frames;
  // Within these three steps the sequence runs its stopanimation command exactly once.
  repeat(3, [&] {
    imagesequencestep();
    frames.push_back(mv.movie.anipos);
  });
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 2}));  // 0.5 and 1.5 to the even neighbour
  EXPECT_EQ(ran, std::vector<std::string>{"stopanimation"});
}

TEST_F(PerTick, TextLinesFadeInAndOut) {
  RTextline& slow = mv.textlines[1];
  RTextline& instant = mv.textlines[1000];
  // Slots 1 and 1000 are the two ends of the table; both are stepped.
  for (RTextline* l : {&slow, &instant}) {
    l->realtext = "x";
    l->zeigen = true;
  }
  slow.fontnum = 1;
  instant.fontnum = 2;
  std::vector<int> alphas;
  repeat(5, [&] {
    textlinesstep();
    alphas.push_back(slow.fadebyte);
  });
  // Font 1 fades over 4 ticks: 63.75, 127.5 and 191.25 round to 64, 128 and 191, then 255 is held.
  EXPECT_EQ(alphas, (std::vector<int>{64, 128, 191, 255, 255}));
  EXPECT_EQ(instant.fadebyte, 255);

  slow.goesdown = instant.goesdown = true;
  textlinesstep();
  EXPECT_FALSE(instant.zeigen);  // fading 0: gone on the next tick
  // Fading out steps back the same way, 255 to 191.
  EXPECT_EQ(slow.fadebyte, 191);
  repeat(3, textlinesstep);
  EXPECT_EQ(slow.fadebyte, 0);
  EXPECT_TRUE(slow.zeigen);
  textlinesstep();
  // The line hides only on the step after its fade reaches 0, and goesdown stays set.
  EXPECT_FALSE(slow.zeigen);
  EXPECT_TRUE(slow.goesdown);

  // A font number beyond the table fades as a font without fading.
  RTextline& odd = mv.textlines[5];
  odd.zeigen = true;
  odd.fontnum = 5000;
  textlinesstep();
  EXPECT_EQ(odd.fadebyte, 255);
}

TEST_F(PerTick, ShownTextsFollowTheirVariablesWithinTwoTicks) {
  docommand("setnum(n;1)");
  for (int slot : {1, 499, 500, 501, 1000}) mv.textlines[slot].realtext = "n=[n]";
  mv.textentry.active = true;
  mv.textentry.displaytext = "[n]";
  repeat(3, textlinesstep);  // any starting point
  docommand("setnum(n;42)");
  repeat(2, textlinesstep);
  // Slots at both ends and around 500 all show the new value within two steps.
  for (int slot : {1, 499, 500, 501, 1000}) EXPECT_EQ(mv.textlines[slot].showntext, "n=42") << slot;
  EXPECT_EQ(mv.textentry.showntext, "42");
  // A slot with no text keeps an empty shown text.
  EXPECT_EQ(mv.textlines[2].showntext, "");
}

TEST_F(PerTick, TextLinesMoveToTheirTargets) {
  mv.textlines[1].pos = {10, 410};
  mv.textlines[1].sollpos = {10, 410};
  docommand("movetext(a;10;10;4)");  // 15 pixels a tick
  textlinemovement();
  EXPECT_FLOAT_EQ(mv.textlines[1].pos.y, 395);
  // 26 steps of 15 reach y 20; the 27th would pass the target at 10 and lands on it exactly.
  repeat(25, textlinemovement);
  EXPECT_FLOAT_EQ(mv.textlines[1].pos.y, 20);
  textlinemovement();
  EXPECT_FLOAT_EQ(mv.textlines[1].pos.y, 10);
  EXPECT_FLOAT_EQ(mv.textlines[1].pos.x, 10);

  // 4 pixels a tick in x, 0.8 in y, which snaps once less than a pixel would remain.
  docommand("movetext(a;+100;30;500ms)");
  // 500 ms is 25 ticks of 20 ms: 100 / 25 gives 4 in x and 20 / 25 gives 0.8 in y, so 23 steps
  // reach 102 and 28.4.
  repeat(23, textlinemovement);
  EXPECT_NEAR(mv.textlines[1].pos.x, 102, 1e-3);
  EXPECT_NEAR(mv.textlines[1].pos.y, 28.4, 1e-3);
  textlinemovement();
  EXPECT_FLOAT_EQ(mv.textlines[1].pos.y, 30);
  textlinemovement();
  // x needs its 25th step to reach 110.
  EXPECT_FLOAT_EQ(mv.textlines[1].pos.x, 110);
  EXPECT_FLOAT_EQ(mv.textlines[1].pos.y, 30);

  // A time of 0 jumps to the target in one step.
  docommand("movetext(a;0;900;0)");
  textlinemovement();
  EXPECT_FLOAT_EQ(mv.textlines[1].pos.x, 0);
  EXPECT_FLOAT_EQ(mv.textlines[1].pos.y, 900);
}

// The steps walk only the lines a game has: slots never reached stay without
// storage, also once the shown-text refresh has passed over all of them.
TEST_F(PerTick, TextLineStepsStoreNoSlotTheGameNeverReached) {
  RTextline& line = mv.textlines[3];
  line.realtext = "hi";
  line.zeigen = true;
  line.fontnum = 2;
  line.sollpos = {5, 0};
  line.movespeed = 1;
  line.speedxy = {10, 0};
  // No slot may gain storage, and the last slot, maxtextlines, must stay unstored.
  const long before = storedslots(mv.textlines);
  repeat(3, [] {
    textlinesstep();
    textlinemovement();
  });
  EXPECT_EQ(storedslots(mv.textlines), before);
  EXPECT_FALSE(mv.textlines.stored(maxtextlines));
  EXPECT_EQ(line.showntext, "hi");
  EXPECT_EQ(line.fadebyte, 255);
  EXPECT_FLOAT_EQ(line.pos.x, 5);
}

TEST_F(PerTick, SpeechFadesInAndOutWhileItsTimeRunsDown) {
  mv.gamefonts[1].fading = 10;
  // Speaks for 30 ticks with font 1 fading over 10: fadetime climbs to 10 by tick 10, holds
  // through tick 20, and falls to 5 at tick 25 and 0 at the end.
  Rroomchar& bob = mv.roomchars[3];
  bob.instance = "bob";
  bob.usefont = -1;
  bob.speakfont = 1;  // no font of its own: the text's font sets the fade
  bob.speaktime = 30;
  mv.roomchars[200].instance = "far";  // beyond the characters counted
  mv.roomchars[200].speaktime = 5;
  mv.roomchars[4].speaktime = 5;  // a free slot
  std::vector<int> fades;
  repeat(30, [&] {
    speechtiming();
    fades.push_back(bob.fadetime);
  });
  EXPECT_EQ(fades[9], 10);
  EXPECT_EQ(fades[19], 10);
  EXPECT_EQ(fades[24], 5);
  EXPECT_EQ(bob.speaktime, 0);
  EXPECT_EQ(bob.fadetime, 0);
  // Slot 200 and the slot with no instance keep their speak times.
  EXPECT_EQ(mv.roomchars[200].speaktime, 5);
  EXPECT_EQ(mv.roomchars[4].speaktime, 5);
  // A time at 0 stays at 0.
  speechtiming();
  EXPECT_EQ(bob.speaktime, 0);

  // Off-speech fades with the font that is current now.
  mv.offspeechtime = 20;
  mv.textfont = 2;
  mv.gamefonts[2].fading = 3;
  // Font 2's fading of 3 caps the fade at 3; with font 1 current, the next tick lets it grow to 4,
  // and the time is 20 - 6 = 14.
  repeat(5, speechtiming);
  EXPECT_EQ(mv.offspeechfade, 3);
  mv.textfont = 1;
  speechtiming();
  EXPECT_EQ(mv.offspeechfade, 4);
  EXPECT_EQ(mv.offspeechtime, 14);
}

TEST_F(PerTick, Countdowns) {
  mv.jiggletime = 1;
  mv.delitemtimer = 2;
  mv.delitempos = 3;
  mv.mousestate.wheelisup = 1;
  mv.mousestate.wheelisdown = 2;
  mv.rowclickdelay = 2;
  mv.keystate[65] = {1, 1, 10};
  mv.keystate[66] = {1, 0, -1};  // idle: its press stays until a condition takes it
  // The jiggle time stops at 0, and once the item timer runs out its position is reset to -1.
  repeat(2, jiggleanditemcountdowns);
  EXPECT_EQ(mv.jiggletime, 0);
  EXPECT_EQ(mv.delitemtimer, 0);
  EXPECT_EQ(mv.delitempos, -1);

  // Key 65's lifetime runs from 10 to 0 while it stays down; the tick after clears down, keeps
  // held and sets the lifetime to -1.
  repeat(10, keyandclickcountdowns);
  EXPECT_EQ(mv.keystate[65].down, 1);
  EXPECT_EQ(mv.keystate[65].lifetime, 0);
  keyandclickcountdowns();
  EXPECT_EQ(mv.keystate[65].down, 0);
  EXPECT_EQ(mv.keystate[65].held, 1);
  EXPECT_EQ(mv.keystate[65].lifetime, -1);
  EXPECT_EQ(mv.keystate[66].down, 1);
  EXPECT_EQ(mv.mousestate.wheelisup, 0);
  EXPECT_EQ(mv.mousestate.wheelisdown, 0);
  EXPECT_EQ(mv.rowclickdelay, 0);

  // The voice counts as playing while any character slot up to 127 still has speak time or the
  // off-speech time runs; slot 128 is not counted.
  mv.voiceplaying = true;
  mv.roomchars[127].speaktime = 1;
  voicecheck();
  EXPECT_TRUE(mv.voiceplaying);
  mv.roomchars[127].speaktime = 0;
  mv.offspeechtime = 1;
  voicecheck();
  EXPECT_TRUE(mv.voiceplaying);
  mv.offspeechtime = 0;
  mv.roomchars[128].speaktime = 9;  // not counted
  voicecheck();
  EXPECT_FALSE(mv.voiceplaying);
}

// Until the bar is shown, the slide value stays as it is.
TEST_F(PerTick, TaskBarSlides) {
  mv.taskbarsize = 50;
  mv.taskbarrest = 5;
  mv.taskbarstep = 20;
  mv.taskbarslide = 7;
  taskbarslide();
  EXPECT_EQ(mv.taskbarslide, 7) << "a hidden bar stays";

  mv.taskbarshown = true;
  mv.taskbarmode = 1;
  taskbarslide();
  // Mode 1 with the bar in puts it at size minus rest, 50 - 5 = 45; out puts it at 0.
  EXPECT_EQ(mv.taskbaroffset, 45);
  mv.taskbarout = true;
  taskbarslide();
  EXPECT_EQ(mv.taskbaroffset, 0);

  mv.taskbarmode = 2;
  mv.taskbartop = true;
  mv.taskbarout = false;
  std::vector<int> offsets;
  repeat(4, [&] {
    taskbarslide();
    offsets.push_back(mv.taskbaroffset);
  });
  // Mode 2 on top slides 20 a tick towards -45 and stops there.
  EXPECT_EQ(offsets, (std::vector<int>{-20, -40, -45, -45}));
  mv.taskbarout = true;
  repeat(3, taskbarslide);
  EXPECT_EQ(mv.taskbarslide, 0);
}

}  // namespace
