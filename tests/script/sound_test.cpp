// Sound and music commands on sox-made files in a temporary work folder, with
// the engine on buffer output: effect and looping rings, music channels and
// their cross-fade target, volumes, the default preset, skip mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gamedata/mainvars.h"
#include "platform/audio.h"
#include "script/commandexecutor.h"
#include "scriptfixture.h"
#include "support/audiotest.h"

using namespace qv;
using namespace qv::testing;

namespace {

// Each test gets a fresh work folder and an audio engine writing to a buffer, with two sox-made
// sounds, one catalogued sound with no file, and two named effect presets.
class Sounds : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    mv.temppath = dir.path();
    // If the engine fails to start, set-up stops and prints the engine's own error text.
    ASSERT_TRUE(audio::init(audio::Output::buffer)) << audio::lasterror();
    addsound("door", "0.5 sine 300");
    addsound("rain", "0.5 sine 500");
    mv.soundpool.name[mv.soundcount] = "ghost";  // catalogued, but no file
    mv.soundpool.endung[mv.soundcount++] = "wav";
    // Preset names match without regard to case: "cave" and "CAVE" both find slot 2.
    mv.dsps[2].name = "Cave";
    mv.dsps[2].typ = 2;  // echo
    mv.dsps[5].name = "grit";
    mv.dsps[5].typ = 4;  // distortion
    std::filesystem::create_directory(dir.file("music"));
  }
  void TearDown() override {
    audio::shutdown();
    ScriptTest::TearDown();
  }
  // Catalogues the name with extension wav and renders the sox synth line into the work folder as
  // a 22050 Hz mono file.
  void addsound(const std::string& name, const std::string& synth) {
    mv.soundpool.name[mv.soundcount] = name;
    mv.soundpool.endung[mv.soundcount++] = "wav";
    qv::test::makesound(dir, name + ".wav", 22050, 1, synth);
  }
  void addmusic(const std::string& name, const std::string& endung) {
    mv.musicpool.name[mv.musiccount] = name;
    mv.musicpool.endung[mv.musiccount++] = endung;
  }
  // Returns -1 when the attribute cannot be read, so a failed read never equals any of the
  // expected volumes.
  static float volume(audio::Handle h) {
    return audio::channelgetattribute(h, audio::attribvol).value_or(-1);
  }
  qv::test::ScratchFolder dir;
};

TEST_F(Sounds, PlaySoundLoadsOnceThenReplaysItsSlot) {
  // The selector starts at 7, so the first load fills slot 7, stores the name lower-cased and
  // advances the selector to 8. A volume of 50 becomes 0.5, the cave preset gives a non-zero
  // effect handle, and the stream is padded with 8 seconds of bytes.
  mv.soundslot = 7;
  docommand("playsound(Door;50;cave)");
  EXPECT_EQ(mv.soundslotnames[7], "door");
  EXPECT_EQ(mv.soundslot, 8);
  const audio::Handle stream = mv.soundstreams[7];
  EXPECT_EQ(audio::channelisactive(stream), audio::playing);
  EXPECT_FLOAT_EQ(volume(stream), 0.5f);
  EXPECT_NE(mv.soundfx[7], 0u);
  EXPECT_EQ(audio::streampadding(stream), audio::channelseconds2bytes(stream, 8.0));

  // Played halfway, then again: same channel from the start, no load, no effect.
  qv::test::render(0.25);
  docommand("playsound(door)");
  // A name that already owns a slot is replayed there without advancing the selector. Playback
  // restarts at byte 0 of the decode channel, at full volume and with no effect.
  EXPECT_EQ(mv.soundslot, 8);
  EXPECT_EQ(mv.soundstreams[7], stream);
  EXPECT_EQ(audio::channelgetposition(mv.sounddecodes[7], audio::posbyte), 0);
  EXPECT_FLOAT_EQ(volume(stream), 1.0f);
  EXPECT_EQ(mv.soundfx[7], 0u);

  // stopsound ends the file; the stream goes on with its silence.
  docommand("stopsound(door)");
  EXPECT_EQ(audio::channelisactive(mv.sounddecodes[7]), audio::stopped);
}

TEST_F(Sounds, ASoundThatCannotBeLoadedPlaysNothing) {
  mv.soundslot = 3;
  docommand("playsound(door)");
  // Slot 3 is stopped so that each failing play below can be seen to leave it stopped; the
  // selector is set back to 3.
  audio::channelstop(mv.soundstreams[3]);
  mv.soundslot = 3;
  for (const char* s : {"playsound(ghost)", "playsound(nothing)", "playsound()"}) {
    SCOPED_TRACE(s);
    docommand(s);
    EXPECT_EQ(audio::channelisactive(mv.soundstreams[3]), audio::stopped);
  }
  // All 40 slots are searched to show the uncatalogued ghost never took one.
  for (int i = 1; i <= 40; ++i) EXPECT_NE(mv.soundslotnames[i], "ghost");
  EXPECT_NE(messages().back().find("nothing"), std::string::npos);

  // A selector outside the ring starts it over.
  mv.soundslot = 99;
  docommand("playsound(rain)");
  EXPECT_EQ(mv.soundslotnames[1], "rain");
}

TEST_F(Sounds, LoopSoundLoopsOnceUntilLoopStop) {
  // Even with the selector at 10, the first loop lands in slot 1, and the repeated call leaves the
  // selector at 1. The loop flag is set on the decode channel, not the stream.
  mv.loopsoundslot = 10;
  docommand("loopsound(rain;40)");
  EXPECT_EQ(mv.loopnames[1], "rain");
  EXPECT_EQ(audio::channelisactive(mv.loopstreams[1]), audio::playing);
  EXPECT_FLOAT_EQ(volume(mv.loopstreams[1]), 0.4f);
  EXPECT_NE(audio::channelflags(mv.loopdecodes[1], 0, 0) & audio::loop, 0u);

  // Already looping: nothing changes, neither volume nor effect nor slot.
  docommand("loopsound(rain;100;cave)");
  EXPECT_EQ(mv.loopsoundslot, 1);
  EXPECT_FLOAT_EQ(volume(mv.loopstreams[1]), 0.4f);
  EXPECT_EQ(mv.loopfx[1], 0u);

  // The file loops past its end.
  qv::test::render(0.8);
  EXPECT_EQ(audio::channelisactive(mv.loopdecodes[1]), audio::playing);

  // Ghost cannot be loaded, so the next loop slot stays empty.
  docommand("loopsound(ghost)");
  EXPECT_EQ(mv.loopnames[2], "");
  docommand("loopstop(Rain)");
  EXPECT_EQ(mv.loopnames[1], "");
  EXPECT_EQ(audio::channelisactive(mv.loopdecodes[1]), audio::stopped);
}

TEST_F(Sounds, SkippedCutsceneIgnoresSoundsAndKeepsTheLastMusic) {
  // While a cutscene is being skipped, sound and loop commands do nothing. The music statement is
  // only recorded, lower-cased, in lastmusic, and the current music and the fade are left alone.
  mv.cutmode.incutscene = mv.cutmode.jumpover = true;
  docommand("playsound(door)");
  docommand("loopsound(rain)");
  EXPECT_EQ(mv.soundstreams[1], 0u);
  EXPECT_EQ(mv.loopnames[2], "");
  docommand("playmusic(Theme)");
  EXPECT_EQ(mv.cutmode.lastmusic, "playmusic(theme)");
  EXPECT_EQ(mv.currentmusic, "");
  EXPECT_EQ(mv.musicfade, -100);
}

TEST_F(Sounds, MusicAlternatesChannelsAndFadesOutOnStop) {
  // Song is catalogued with a leading dot in its extension, and tune is a module, so the three
  // formats take different load paths.
  addmusic("theme", "wav");
  addmusic("song", ".ogg");
  addmusic("tune", "mod");
  qv::test::makesound(dir, "music/theme.wav", 22050, 2, "1 sine 440");
  ASSERT_TRUE(qv::test::run("sox -n -r 22050 '" + dir.file("music/song.ogg") + "' synth 1 sine 220"));
  qv::test::writemodule(dir, 4, "music/tune.mod");

  // The first music goes to channel 2 with musicfade -1000. It starts at volume 0 with the loop
  // flag set, and its sample rate of 22050 is recorded.
  docommand("playmusic(Theme)");  // first music: channel 2
  EXPECT_EQ(mv.musicfade, -1000);
  EXPECT_EQ(mv.currentmusic, "theme");
  const audio::Handle theme = mv.musicstreams[2];
  ASSERT_NE(theme, 0u);
  EXPECT_EQ(audio::channelisactive(theme), audio::playing);
  EXPECT_FLOAT_EQ(volume(theme), 0.0f) << "the tick raises it";
  EXPECT_FLOAT_EQ(mv.musicstreamfreqs[2], 22050.0f);
  EXPECT_NE(audio::channelflags(theme, 0, 0) & audio::loop, 0u);

  // Repeating the current name, with or without a second argument, keeps the same stream and fade.
  docommand("playmusic(theme)");  // the same music goes on
  docommand("playmusic(theme;true)");
  EXPECT_EQ(mv.musicstreams[2], theme);
  EXPECT_EQ(mv.musicfade, -1000);

  // The next music takes channel 1, and musicfade flips to +1000. The old stream on channel 2 is
  // kept so that it can fade out.
  docommand("playmusic(song)");  // extension with a leading dot
  EXPECT_EQ(mv.musicfade, 1000);
  EXPECT_NE(mv.musicstreams[1], 0u);
  EXPECT_EQ(mv.musicstreams[2], theme) << "the old music fades out";

  // A module on the freed channel 2, at order 3, with surround (the engine cannot read the order back).
  docommand("playmusic(tune;3;true)");
  EXPECT_EQ(mv.musicfade, -1000);
  EXPECT_EQ(audio::channelisactive(theme), 0) << "the fading channel is freed";
  const audio::Handle tune = mv.musicmodules[2];
  ASSERT_NE(tune, 0u);
  EXPECT_EQ(audio::channelisactive(tune), audio::playing);
  EXPECT_NE(audio::channelflags(tune, 0, 0) & audio::surround2, 0u);

  // Stopping keeps the module on channel 2 and sends the fade toward the empty channel 1.
  docommand("stopmusic()");
  EXPECT_EQ(mv.currentmusic, "");
  EXPECT_EQ(mv.musicfade, 1000) << "toward the empty channel 1";
  EXPECT_EQ(mv.musicstreams[1], 0u);
  EXPECT_EQ(mv.musicmodules[2], tune);

  // Not in the catalogue, or a file that cannot be opened: nothing starts,
  // the name still becomes current so the old music fades out.
  addmusic("broken", "wav");
  for (const char* name : {"missing", "broken"}) {
    SCOPED_TRACE(name);
    docommand(std::string("playmusic(") + name + ")");
    EXPECT_EQ(mv.currentmusic, name);
    // The channel that a failed start would have used is found from the fade's sign: +1000 means
    // channel 1 and -1000 means channel 2.
    EXPECT_EQ(mv.musicstreams[mv.musicfade == 1000 ? 1 : 2], 0u);
  }
  EXPECT_FALSE(messages().empty());

  // While skipping, stopmusic frees both channels and forgets the kept statement.
  docommand("playmusic(theme)");
  mv.cutmode.incutscene = mv.cutmode.jumpover = true;
  mv.cutmode.lastmusic = "playmusic(song)";
  docommand("stopmusic()");
  EXPECT_EQ(mv.cutmode.lastmusic, "");
  // OR-ing the stream and module handles is zero only when both are freed, on both channels.
  for (int k = 1; k <= 2; ++k) EXPECT_EQ(mv.musicstreams[k] | mv.musicmodules[k], 0u);
}

// Each case leaves its level in place for the next one. Music volume is stored ×10 (50 gives 500),
// speech volume as given. 101 and -1 are refused, and the argument 20+5 is evaluated to 25.
TEST_F(Sounds, VolumesTakeOnly0To100) {
  struct Case {
    const char* statement;
    int musiclevel, speechlevel;
  };
  const Case cases[] = {
      {"musicvolume(50)", 500, 100}, {"musicvolume(101)", 500, 100},
      {"musicvolume(-1)", 500, 100}, {"speechvolume(20+5)", 500, 25},
      {"speechvolume(0)", 500, 0},   {"musicvolume(0)", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    docommand(c.statement);
    EXPECT_EQ(mv.musiclevel, c.musiclevel);
    EXPECT_EQ(mv.speechlevel, c.speechlevel);
  }
}

// Anna's walk sound gets the echo preset. Off clears the default but keeps that effect, while an
// unknown name keeps the default and sets the walk effect again, as none. A distortion default is
// never put on walk sounds.
TEST_F(Sounds, SetDspChangesTheDefaultAndTheWalkSounds) {
  Rroomchar& rc = mv.roomchars[2];
  rc.walksound_on = true;
  rc.walksound = audio::streamcreatefile(dir.file("door.wav"), 0);
  ASSERT_NE(rc.walksound, 0u);

  docommand("setdsp(CAVE)");
  EXPECT_EQ(mv.defaultdsp, 2);
  const audio::Handle echo = rc.walksound_dsp;
  EXPECT_NE(echo, 0u);
  docommand("setdsp(off)");
  EXPECT_EQ(mv.defaultdsp, 0);
  EXPECT_EQ(rc.walksound_dsp, echo) << "off leaves the walk sounds' effect";

  docommand("setdsp(nosuch)");  // unchanged default, walk effects set again
  EXPECT_EQ(mv.defaultdsp, 0);
  EXPECT_EQ(rc.walksound_dsp, 0u);

  docommand("setdsp(cave)");
  docommand("setdsp(grit)");
  EXPECT_EQ(mv.defaultdsp, 5);
  EXPECT_EQ(rc.walksound_dsp, 0u) << "no distortion on walk sounds";

  // Sounds without a DSP field take the default.
  docommand("playsound(door)");
  // The default preset 5 applies when the effect field is missing, but an empty volume field
  // followed by off gives no effect.
  EXPECT_NE(mv.soundfx[1], 0u);
  docommand("playsound(door;;off)");
  EXPECT_EQ(mv.soundfx[1], 0u);
  // The walk sound was made directly through the engine, so it is freed by hand.
  audio::channelfree(rc.walksound);
}

// The archive holds bell.wav and horn, a file with no extension that is not catalogued; the loose
// bell.wav is removed afterwards. Bell is catalogued with the extension WAV in capitals.
TEST_F(Sounds, ExtractSoundTakesEachNamedMemberFromTheArchive) {
  const std::string data = dir.file("data");
  std::filesystem::create_directory(data);
  mv.datapath = data;
  qv::test::makesound(dir, "data/bell.wav", 22050, 1, "0.1 sine 600");
  qv::test::makesound(dir, "data/horn.wav", 22050, 1, "0.1 sine 200");
  std::filesystem::rename(dir.file("data/horn.wav"), dir.file("data/horn"));  // not catalogued
  ASSERT_TRUE(qv::test::run("cd '" + data + "' && zip -q sfx.dat bell.wav horn"));
  std::filesystem::remove(dir.file("data/bell.wav"));
  mv.soundpool.name[mv.soundcount] = "bell";
  mv.soundpool.endung[mv.soundcount++] = "WAV";

  // Both named members are written to the work folder. The ../up field, the empty field and door,
  // which is not in the archive, produce no file there.
  docommand("extractsound(Bell;horn;../up;;door)");
  EXPECT_TRUE(std::filesystem::exists(dir.file("bell.wav")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("horn")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("up")));
}

}  // namespace
