// Speech and off-speech: speakers, times by text length and reading speed, the
// waits of each source, voices on the speech ring with their effects, skip mode.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gamedata/mainvars.h"
#include "platform/audio.h"
#include "script/commandexecutor.h"
#include "scriptfixture.h"
#include "support/audiotest.h"

using namespace qv;
using namespace qv::testing;

namespace {

// Every speaker starts with no font of their own (-1), and n is 7 for [n] in the texts. Font 1
// fades over 10 and font 2 over 4.
class Speech : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    mv.fontcount = 2;
    mv.gamefonts[1].fading = 10;
    mv.gamefonts[2].fading = 4;
    for (int i = 1; i <= 3; ++i) mv.roomchars[i].usefont = -1;
    docommand("setnum(n;7)");
  }
  static Rroomchar& bob() { return mv.roomchars[3]; }
};

// The expected time is twice the font's fading (10 gives 20, 4 gives 8), plus 3 per character of
// the resolved text ("Hi" gives 6, "Hi 7" gives 12), plus 50. At textspeedlevel 4 it is 4 per
// character ("Hello" gives 20). The wait goes to the counter of the running source; the event
// queue and both dontwait placements wait for nothing.
TEST_F(Speech, TimeFollowsTextLengthAndSpeedAndTheSourceWaits) {
  struct Case {
    const char* name;
    std::function<void()> context;
    const char* statement;
    int speaktime;
    std::function<int()> counter;
    int wait;
  };
  const auto waitcount = [] { return mv.waitcount; };
  const Case cases[] = {
      {"cutscene", [] { mv.cutmode.incutscene = true; }, "speech(bob;Hi)", 20 + 6 + 50, waitcount,
       76},
      {"slow main script", [] { mv.inmainscript = true;
         mv.textspeedlevel = 4; },
       "speech(bob;Hello)", 20 + 20 + 50, [] { return mv.waitmainscript; }, 90},
      {"loop1", [] { mv.inloop1 = true; }, "speech(bob;Hi [n])", 20 + 12 + 50,
       [] { return mv.waitloop1; }, 82},
      {"function", [] { mv.infunction = true;
         mv.currentfunction = 2; }, "speech(bob;Hi)", 76,
       [] { return mv.functionslots[2].warten; }, 76},
      {"text scene", [] { mv.textmode.intextscene = true; }, "speech(bob;Hi)", 76, waitcount, 76},
      {"event queue", [] {}, "speech(bob;Hi)", 76, waitcount, 0},
      {"dontwait", [] { mv.cutmode.incutscene = true; }, "speech(bob;Hi;dontwait)", 76, waitcount,
       0},
      {"dontwait as DSP", [] { mv.cutmode.incutscene = true; }, "speech(bob;Hi;;dontwait)", 76,
       waitcount, 0},
      // Lower-cased it is no voice, but the wait test is exact.
      {"DontWait", [] { mv.cutmode.incutscene = true; }, "speech(bob;Hi;DontWait)", 76, waitcount,
       76},
      {"own font", [] { mv.cutmode.incutscene = true;
         bob().usefont = 2; }, "speech(bob;Hi)",
       8 + 6 + 50, waitcount, 64},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Set-up runs again for every case, so flags set by one context do not leak into the next.
    SetUp();
    k.context();
    // A fade time left from earlier is reset to 0 by every speech.
    bob().fadetime = 9;
    docommand(k.statement);
    EXPECT_EQ(bob().speaktime, k.speaktime);
    EXPECT_EQ(bob().fadetime, 0);
    EXPECT_EQ(k.counter(), k.wait);
  }
  // The last case's own font 2 is what speakfont holds after the loop, and Max never spoke.
  EXPECT_EQ(bob().speakfont, 2);
  EXPECT_EQ(mv.roomchars[1].speaktime, 0);
}

TEST_F(Speech, SpeakerFontAndText) {
  mv.characters[5].defaultfont = 2;
  bob().sourcenum = 5;
  mv.originlang.speech = {"zero", "Good day, [n]"};
  // |#00001 picks entry 1 of the speech list, and [n] becomes 7. The font is the default font of
  // character 5, which is bob's source; when that is 0, font 1 is used.
  docommand("speech(BOB;|#00001)");
  EXPECT_EQ(bob().speaktext, "Good day, 7");
  EXPECT_EQ(bob().speakfont, 2);

  mv.characters[5].defaultfont = 0;
  docommand("speech(bob;x)");
  EXPECT_EQ(bob().speakfont, 1);
}

TEST_F(Speech, SelfNoneUnknownAndEmptyNames) {
  // Self means the focus character, Anna, as long as no context character is set; once contextchar
  // is 1, self means Max.
  mv.focuschar = "anna";
  docommand("speech(self;Hi)");
  EXPECT_GT(mv.roomchars[2].speaktime, 0);

  mv.contextchar = 1;
  docommand("speech(Self;Hi)");
  EXPECT_GT(mv.roomchars[1].speaktime, 0);

  // Nobody is spoken for: no speech, and no wait that nobody would end.
  mv.cutmode.incutscene = true;
  mv.contextchar = -1;
  mv.focuschar = "\"none\"";
  mv.roomchars[4] = Rroomchar{};  // a free slot
  for (const char* statement : {"speech(self;Hi)", "speech(nobody;Hi)", "speech(;Hi)"}) {
    docommand(statement);
    EXPECT_EQ(mv.waitcount, 0) << statement;
    EXPECT_EQ(mv.roomchars[4].speaktime, 0) << statement;
  }
}

TEST_F(Speech, SkipModeShowsNothingButOffspeechSwitchesTheCellSize) {
  // In skip mode neither speech shows text or sets a wait. Offspeech still switches the cell size
  // to the half size, because room 1 has doppelwalkmap set.
  mv.cellsize = 20;
  mv.halfcellsize = 10;
  mv.rooms[1].doppelwalkmap = true;
  mv.cutmode.incutscene = mv.cutmode.jumpover = true;
  docommand("speech(bob;Hi)");
  docommand("offspeech(1;1;Hi)");
  EXPECT_EQ(bob().speaktime, 0);
  EXPECT_EQ(mv.offspeechtime, 0);
  EXPECT_EQ(mv.offspeechtext, "");
  EXPECT_EQ(mv.waitcount, 0);
  EXPECT_DOUBLE_EQ(mv.curcellsize, 10);
}

TEST_F(Speech, OffspeechInCellsWithTheCurrentFont) {
  mv.cellsize = 20;
  mv.textfont = 2;
  mv.cutmode.incutscene = true;
  // Cells 3 and 4 times cell size 20 give 60 and 80. The time is 8 (font 2's fading doubled) + 3×7
  // characters of "Night 7" + 50 = 79, which is also the wait.
  docommand("offspeech(3;4;Night [n])");
  EXPECT_EQ(mv.offspeechx, 60);
  EXPECT_EQ(mv.offspeechy, 80);
  EXPECT_EQ(mv.offspeechtext, "Night 7");
  EXPECT_EQ(mv.offspeechfont, 2);
  EXPECT_EQ(mv.offspeechtime, 8 + 3 * 7 + 50);
  EXPECT_FALSE(mv.offspeechvoice);
  EXPECT_EQ(mv.waitcount, 79);

  mv.waitcount = 0;
  mv.offspeechfade = 5;
  docommand("offspeech(+2;0;Hi;;;dontwait)");  // two cells right of the last
  EXPECT_EQ(mv.offspeechx, 100);
  EXPECT_EQ(mv.offspeechy, 0);
  EXPECT_EQ(mv.offspeechfade, 0);
  EXPECT_EQ(mv.waitcount, 0);

  mv.rooms[1].doppelwalkmap = true;
  mv.halfcellsize = 7.5;
  docommand("offspeech(3;1;Hi)");
  EXPECT_EQ(mv.offspeechx, 22);  // 22.5 to the even neighbour
  EXPECT_EQ(mv.offspeechy, 8);   // 7.5 likewise
}

TEST_F(Speech, OffspeechBeforeAnyRoomHasACellSize) {
  // Without a current room the cell size gives nothing, so +2 cells leaves x at 0.
  mv.currentroom = -1;
  docommand("offspeech(+2;3;Hi)");
  EXPECT_EQ(mv.offspeechx, 0);
  EXPECT_EQ(mv.offspeechtext, "Hi");
}

// Voices: a catalogue of sounds written by sox into the work folder, the audio
// engine on buffer output.
class Voices : public Speech {
 protected:
  // Adds a 2-second voice, hello, and a half-second voice, bye, one catalogued sound with no file,
  // and the presets Cave (slot 3) and hall (slot 4).
  void SetUp() override {
    Speech::SetUp();
    mv.temppath = dir.path();
    ASSERT_TRUE(audio::init(audio::Output::buffer)) << audio::lasterror();
    addvoice("hello", "2 sine 440");
    addvoice("bye", "0.5 sine 330");
    mv.soundpool.name[mv.soundcount] = "ghost";  // catalogued, but no file
    mv.soundpool.endung[mv.soundcount++] = "wav";
    mv.dsps[3].name = "Cave";
    mv.dsps[3].typ = 2;
    mv.dsps[4].name = "hall";
    mv.dsps[4].typ = 1;
  }
  void TearDown() override {
    audio::shutdown();
    Speech::TearDown();
  }
  void addvoice(const std::string& name, const std::string& synth) {
    mv.soundpool.name[mv.soundcount] = name;
    mv.soundpool.endung[mv.soundcount++] = "wav";
    qv::test::makesound(dir, name + ".wav", 22050, 1, synth);
  }
  qv::test::ScratchFolder dir;
};

TEST_F(Voices, VoiceSetsTheTimeAndTakesTheNextSpeechSlot) {
  // Speech level 50 plays at volume 0.5. The time is 100 for the 2-second voice, plus 20 for font
  // 1's fading doubled, plus 15; the half-second voice gives 25 in the next case.
  mv.speechlevel = 50;
  docommand("speech(bob;Hi;Hello)");
  EXPECT_EQ(mv.speechslot, 1);
  EXPECT_EQ(bob().lastspeech, 1);
  EXPECT_EQ(bob().speaktime, 100 + 20 + 15);
  EXPECT_TRUE(mv.voiceplaying);
  EXPECT_EQ(audio::channelisactive(mv.speechstreams[1]), audio::playing);
  EXPECT_FLOAT_EQ(audio::channelgetattribute(mv.speechstreams[1], audio::attribvol).value(), 0.5f);
  EXPECT_EQ(audio::streampadding(mv.speechstreams[1]),
            audio::channelseconds2bytes(mv.speechstreams[1], 8.0));

  // The same speaker's next voice ends the first one.
  docommand("speech(bob;Bye;bye)");
  EXPECT_EQ(bob().lastspeech, 2);
  EXPECT_EQ(bob().speaktime, 25 + 20 + 15);
  EXPECT_EQ(audio::channelisactive(mv.speechdecodes[1]), audio::stopped);
  EXPECT_EQ(audio::channelisactive(mv.speechstreams[2]), audio::playing);

  // The ring wraps after 20.
  mv.speechslot = 20;
  docommand("speech(anna;Hi;hello)");
  EXPECT_EQ(mv.roomchars[2].lastspeech, 1);
}

TEST_F(Voices, VoicesThatCountAsNone) {
  // An uncatalogued name, a file that cannot be loaded and dontwait in the voice field all count
  // as no voice: time 76, no speech slot, no voice playing.
  for (const char* statement :
       {"speech(bob;Hi;nosuch)", "speech(bob;Hi;ghost)", "speech(bob;Hi;dontwait)"}) {
    SCOPED_TRACE(statement);
    docommand(statement);
    EXPECT_EQ(bob().speaktime, 76);  // the reading time of the text
    EXPECT_EQ(bob().lastspeech, 0);
    EXPECT_FALSE(mv.voiceplaying);
  }
  // A voice that could not be loaded does not replay what a slot held before.
  docommand("speech(anna;Hi;bye)");
  audio::channelstop(mv.speechstreams[1]);
  docommand("speech(bob;Hi;ghost)");
  EXPECT_EQ(audio::channelisactive(mv.speechstreams[1]), audio::stopped);
}

TEST_F(Voices, EffectPresetOfTheVoice) {
  struct Case {
    const char* statement;
    int defaultdsp;
    bool effect;
  };
  // An explicit preset wins, and off gives no effect even with default 4. A missing field uses the
  // default, while an unknown name falls back to the default 3, or to none when the default is 0.
  const Case cases[] = {
      {"speech(bob;Hi;hello;cave)", 0, true},
      {"speech(bob;Hi;hello;off)", 4, false},
      {"speech(bob;Hi;hello)", 4, true},
      {"speech(bob;Hi;hello;nosuch)", 3, true},
      {"speech(bob;Hi;hello;nosuch)", 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.statement);
    mv.defaultdsp = k.defaultdsp;
    docommand(k.statement);
    // The slot checked is the one just used, which speechslot points to after the statement.
    EXPECT_EQ(mv.speechfx[mv.speechslot] != 0, k.effect);
  }
}

TEST_F(Voices, OffspeechVoice) {
  mv.cellsize = 10;
  mv.inmainscript = true;
  // The main script waits exactly the time of 135, and the voice takes slot 1 with the cave
  // effect.
  docommand("offspeech(1;1;Hi;hello;cave)");
  EXPECT_TRUE(mv.offspeechvoice);
  EXPECT_EQ(mv.offspeechslot, 1);
  EXPECT_EQ(mv.offspeechtime, 100 + 20 + 15);
  EXPECT_EQ(mv.waitmainscript, 135);
  EXPECT_NE(mv.speechfx[1], 0u);

  // The next voice takes slot 2 and stops the voice in slot 1; dontwait leaves the main script's
  // wait at 135.
  docommand("offspeech(1;1;Hi;bye;;dontwait)");
  EXPECT_EQ(mv.offspeechslot, 2);
  EXPECT_EQ(audio::channelisactive(mv.speechdecodes[1]), audio::stopped);
  EXPECT_EQ(mv.waitmainscript, 135);

  // Without a voice the time is text-based: 20 for font 1 + 3×5 for "Hello" + 50.
  docommand("offspeech(1;1;Hello)");
  EXPECT_FALSE(mv.offspeechvoice);
  EXPECT_EQ(mv.offspeechtime, 20 + 15 + 50);
}

}  // namespace
