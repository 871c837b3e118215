// loadsound: the catalogue lookup, the file in the work folder, the slot each
// ring uses, the playback rate, and files that cannot be decoded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "gamedata/folders.h"
#include "gamedata/messagelist.h"
#include "media/audiorate.h"
#include "media/soundrings.h"
#include "media/mediatest.h"

namespace qv {
namespace {

using test::SoundFixture;
using LoadSound = SoundFixture;

// speaknum picks the ring: -1 for effects, 0 to 20 for speech, above 20 for looping sounds. The
// effects ring uses its selector and then advances it, wrapping after 40. Speech and looping
// advance first, wrapping after 20 and 10.
TEST_F(LoadSound, EachRingTakesItsNextSlot) {
  addsound("beep", "wav", 22050, "0.1 sine 300");
  struct Case {
    int speaknum;
    int selector;  // before
    int slot;      // loaded
    int after;     // selector afterwards
  };
  const Case cases[] = {
      {-1, 5, 5, 6},   {-1, 40, 40, 1},  // effects: used, then advanced
      {0, 7, 8, 8},    {20, 20, 1, 1},   // speech: advanced, then used
      {21, 3, 4, 4},   {99, 10, 1, 1},   // looping: advanced, then used
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speaknum);
    int& selector = c.speaknum == -1 ? mv.soundslot : c.speaknum <= 20 ? mv.speechslot : mv.loopsoundslot;
    selector = c.selector;
    EXPECT_EQ(loadsound("beep", c.speaknum), c.slot);
    EXPECT_EQ(selector, c.after);
    Cardinal stream = c.speaknum == -1   ? mv.soundstreams[c.slot]
                      : c.speaknum <= 20 ? mv.speechstreams[c.slot]
                                         : mv.loopstreams[c.slot];
    Cardinal decode = c.speaknum == -1   ? mv.sounddecodes[c.slot]
                      : c.speaknum <= 20 ? mv.speechdecodes[c.slot]
                                         : mv.loopdecodes[c.slot];
    EXPECT_NE(stream, 0u);
    // The stream must be fed by the decoder stored in the same slot of the same ring.
    EXPECT_EQ(audio::streamfeed(stream), decode);
    EXPECT_EQ(audio::channelisactive(stream), audio::stopped) << "loading does not play";
  }
  // The last case loaded into looping slot 1, and that slot records the sound's name.
  EXPECT_EQ(mv.loopnames[1], "beep");
  // Two effects in a row take neighbouring slots; another speaknum loads nothing.
  mv.soundslot = 12;
  EXPECT_EQ(loadsound("beep", -1), 12);
  EXPECT_EQ(loadsound("beep", -1), 13);
  // speaknum -2 belongs to no ring: it returns 0 and leaves soundslot at 14, one past the two
  // loads before it.
  EXPECT_EQ(loadsound("beep", -2), 0);
  EXPECT_EQ(mv.soundslot, 14);
}

TEST_F(LoadSound, ANameIsLookedUpInLowerCaseAndItsFileFoundInAnyCase) {
  // Catalogued as door with extension WAV; the work folder holds door.wav.
  addsound("door", "WAV", 22050, "0.1 sine 300");
  mv.soundslot = 1;
  // The name Door is lowercased to find the catalogue entry, and door.wav is found although the
  // entry says WAV. The channel info takes its 22050 Hz mono format, and the current folder stays
  // the work folder.
  ASSERT_EQ(loadsound("Door", -1), 1);
  EXPECT_NE(mv.soundstreams[1], 0u);
  EXPECT_EQ(mv.channelinfo.freq, 22050u);
  EXPECT_EQ(mv.channelinfo.chans, 1u);
  EXPECT_EQ(currentfolder(), mv.temppath);
}

TEST_F(LoadSound, NoCatalogueEntryOrNoFileChangesNoSlot) {
  // ghost has an entry but no file, while ../up and a* are refused as names, which the last
  // message reports.
  addsound("ghost", "wav");  // catalogued, but no file and no archive
  addsound("../up", "wav");
  addsound("a*", "wav");
  mv.soundslot = 3, mv.speechslot = 3, mv.loopsoundslot = 3;
  for (int speaknum : {-1, 0, 30}) {
    EXPECT_EQ(loadsound("nothing", speaknum), 0);
    EXPECT_EQ(loadsound("ghost", speaknum), 0);
    EXPECT_EQ(loadsound("../up", speaknum), 0);
    EXPECT_EQ(loadsound("a*", speaknum), 0);
  }
  EXPECT_EQ(mv.soundslot, 3);
  EXPECT_EQ(mv.speechslot, 3);
  EXPECT_EQ(mv.loopsoundslot, 3);
  EXPECT_NE(lastmessage().find("not a plain file name"), std::string::npos);
}

TEST_F(LoadSound, AFileNotYetThereIsExtractedFromTheSoundArchive) {
  // The archive holds the member as later.wav; the game asks for Later.
  test::ScratchFolder program;
  std::filesystem::create_directories(program.file("data"));
  test::ScratchFolder source;
  test::makesound(source, "later.wav", 22050, 1, "0.1 sine 300");
  // Packs later.wav into data/sfx.dat under the program folder, so the sound exists only in the
  // archive and not in the work folder.
  ASSERT_TRUE(test::run("cd '" + source.path() + "' && zip -q '" + program.file("data/sfx.dat") +
                        "' later.wav"));
  mv.exepath = program.path();
  addsound("later", "wav");
  addsound("absent", "wav");
  EXPECT_EQ(loadsound("Later", -1), 1);
  EXPECT_NE(mv.soundstreams[1], 0u);
  // Extracted names are recorded as the game asked for them, capital letter included.
  EXPECT_EQ(mv.extractedsounds, StringList{"Later"});
  // A member the archive lacks is asked for once more and loads nothing.
  EXPECT_EQ(loadsound("absent", -1), 0);
  EXPECT_EQ(mv.extractedsounds, (StringList{"Later", "absent"}));
  // The failed extraction took no slot: only Later advanced soundslot, from 1 to 2.
  EXPECT_EQ(mv.soundslot, 2);
}

TEST_F(LoadSound, ThePlaybackRateFollowsTheTimerSpeed) {
  addsound("s", "wav", 22050, "0.1 sine 300");
  // At timer speed 100 a 22050 Hz sound plays at 44100, and at speed 200 it plays at 55125.
  EXPECT_EQ(scaledrate(22050, 100), 44100);
  EXPECT_EQ(scaledrate(22050, 200), 55125);
  for (double speed : {50.0, 100.0, 200.0}) {
    SCOPED_TRACE(speed);
    host.settimerspeed(speed);
    int slot = loadsound("s", 0);
    // speechfreqs keeps the file's own rate, while the channel's frequency attribute gets the
    // scaled rate.
    EXPECT_FLOAT_EQ(mv.speechfreqs[slot], 22050.0f);
    EXPECT_FLOAT_EQ(*audio::channelgetattribute(mv.speechstreams[slot], audio::attribfreq),
                    static_cast<float>(scaledrate(22050, speed)));
  }
}

TEST_F(LoadSound, AFileThatCannotBeDecodedLeavesTheSlotEmptyWithAMessage) {
  addsound("good", "wav", 44100, "0.1 sine 300");
  addsound("bad", "wav");
  addsound("hollow", "wav");
  std::ofstream(dir.file("bad.wav")) << "RIFF....WAVEfmt but nothing that decodes";
  std::ofstream(dir.file("hollow.wav")).close();
  for (const char* name : {"bad", "hollow"}) {
    SCOPED_TRACE(name);
    mv.loopsoundslot = 10;
    // Fills looping slot 1 with a working pair first, the selector wrapping from 10 to 1.
    // Resetting the selector to 10 sends the broken file into that same slot.
    ASSERT_EQ(loadsound("good", 30), 1);
    Cardinal old = mv.loopstreams[1];
    mv.loopsoundslot = 10;
    mv.konsole.liste.clear();
    EXPECT_EQ(loadsound(name, 30), 1);
    // The broken file still gets slot 1 back as its result, but the slot is left empty rather than
    // keeping the previous sound's stream.
    EXPECT_EQ(mv.loopstreams[1], 0u) << "no stream in the format of the sound before";
    EXPECT_EQ(mv.loopdecodes[1], 0u);
    EXPECT_EQ(mv.loopnames[1], "") << "the looping command sees the load failed";
    EXPECT_FALSE(audio::channelfree(old)) << "the slot's old pair was freed";
    EXPECT_EQ(mv.channelinfo.freq, 44100u) << "the format of the last good sound stays";
    ASSERT_FALSE(lastmessage().empty());
    // The message starts with the engine mark and names the file with its extension.
    EXPECT_EQ(lastmessage()[0], enginemark);
    EXPECT_NE(lastmessage().find(std::string(name) + ".wav"), std::string::npos);
  }
}

}  // namespace
}  // namespace qv
