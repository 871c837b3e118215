// setwalksound and loadchar: the files they find in the work folder or take
// from the media archives, and what they open and register.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "charfixture.h"
#include "gamedata/imageregistry.h"
#include "media/audiorate.h"
#include "support/testhost.h"
#include "platform/audio.h"
#include "platform/imagelist.h"
#include "support/audiotest.h"

using namespace qv;
using namespace qv::testing;

namespace {

class CharMedia : public CharTest {
 protected:
  // The work folder stands for the game's temp path, where sound and image files count as already
  // extracted; the program folder gets an empty data subfolder that archive() fills. The image
  // list is cleared so that the counts loadchar is checked against start from this test alone.
  void SetUp() override {
    CharTest::SetUp();
    mv.temppath = work.path();
    mv.exepath = program.path();
    std::filesystem::create_directories(program.file("data"));
    imagelist().clear();
    ASSERT_TRUE(audio::init(audio::Output::buffer)) << audio::lasterror();
  }
  // Audio shuts down before the base fixture's teardown, the reverse of the order SetUp brings
  // things up.
  void TearDown() override {
    audio::shutdown();
    CharTest::TearDown();
  }
  // Writes name and extension at slot count and then bumps count, so a pool filled from a fresh
  // int starts at slot 0 and a sound pool grows through mv.soundcount.
  static void catalogue(Rmediaspeicher& pool, int& count, const std::string& name,
                        const std::string& endung) {
    pool.name[count] = name;
    pool.endung[count] = endung;
    ++count;
  }
  // Without file only the catalogue entry exists and no .wav is written to the work folder, so the
  // command must find the sound in an archive or fail. The 22050 Hz mono file is the rate the
  // first test expects back.
  void addsound(const std::string& name, bool file = true) {
    catalogue(mv.soundpool, mv.soundcount, name, "WAV");
    if (file) test::makesound(work, name + ".wav", 22050, 1, "0.1 sine 300");
  }
  // Packs files of `source` into data/<archive> of the program folder.
  void archive(const test::ScratchFolder& source, const std::string& name) {
    // zip runs from inside the source folder so entries are stored by bare name, and the glob
    // packs every file there.
    ASSERT_TRUE(test::run("cd '" + source.path() + "' && zip -q '" + program.file("data/" + name) +
                          "' *"));
  }
  test::ScratchFolder work, program;
  test::TestHost host;
};

// A w x h binary PNM: the smallest image file the decoder reads.
std::string pnm(int w, int h) {
  // The header is magic, width, height and a maximum of 255, then three bytes per pixel all 0x7f;
  // pnm(4, 6) gives the header plus 72 bytes.
  return "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n" +
         std::string(static_cast<std::size_t>(w * h * 3), '\x7f');
}

// Opened binary so no byte is translated; the temporary stream closes at the end of the statement,
// before any command reads the file.
void writefile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The catalogue holds step in lower case and the command names Step, so the lookup ignores case
// and stores the catalogue's spelling. The stream's frequency attribute reads 44100 while the
// file's own 22050 is kept in walksound_freq and channelinfo; the character isn't walking, so the
// stream stays stopped.
TEST_F(CharMedia, SetwalksoundOpensAStoppedStreamAtTheGamesRate) {
  addsound("step");  // the catalogue's first entry
  host.settimerspeed(100.0);
  docommand("setwalksound(max;Step)");
  const Rroomchar& rc = max();
  EXPECT_EQ(rc.walksound_name, "step");
  EXPECT_TRUE(rc.walksound_on);
  ASSERT_NE(rc.walksound, 0u);
  EXPECT_EQ(audio::streamfeed(rc.walksound), rc.walksound_decode);
  EXPECT_EQ(audio::channelisactive(rc.walksound), audio::stopped);
  EXPECT_FLOAT_EQ(rc.walksound_freq, 22050.0f);
  EXPECT_FLOAT_EQ(*audio::channelgetattribute(rc.walksound, audio::attribfreq), 44100.0f);
  EXPECT_EQ(mv.channelinfo.freq, 22050u);
  EXPECT_FALSE(rc.iswalking);
}

// Preset 1 points at an echo and gets an effect, preset 2 at a distortion and gets none, and 0
// gets none. Each pass sets the walk sound of the same character again.
TEST_F(CharMedia, SetwalksoundTakesTheDefaultPresetWhenItIsReverbEchoOrChorus) {
  addsound("step");
  mv.dsps[1].typ = 2;  // echo
  mv.dsps[2].typ = 4;  // distortion: not for walk sounds
  for (auto [preset, withfx] : {std::pair{1, true}, {2, false}, {0, false}}) {
    SCOPED_TRACE(preset);
    mv.defaultdsp = preset;
    docommand("setwalksound(max;step)");
    EXPECT_EQ(max().walksound_dsp != 0, withfx);
  }
}

// An uncatalogued name and a catalogued one with no file both switch the sound off but keep the
// old handle and its stream alive; only the missing file is tried as an extraction. A sound that
// loads frees the old stream.
TEST_F(CharMedia, ANewWalkSoundReplacesTheOldOnlyWhenItsFileIsThere) {
  addsound("step");
  addsound("creak");
  addsound("missing", false);
  docommand("setwalksound(max;step)");
  const Cardinal old = max().walksound;
  ASSERT_NE(old, 0u);

  for (const char* statement : {"setwalksound(max;nothing)", "setwalksound(max;missing)"}) {
    SCOPED_TRACE(statement);
    docommand(statement);
    EXPECT_FALSE(max().walksound_on);
    EXPECT_EQ(max().walksound, old);
    EXPECT_TRUE(audio::channelgetinfo(old).has_value()) << "the old stream stays";
  }
  EXPECT_EQ(mv.extractedsounds, StringList{"missing"});

  docommand("setwalksound(max;creak)");
  EXPECT_TRUE(max().walksound_on);
  EXPECT_NE(max().walksound, old);
  EXPECT_FALSE(audio::channelgetinfo(old).has_value()) << "freed";
}

// drip exists only inside sfx.dat; its 11025 Hz rate, unlike the fixture's 22050, shows the
// archived file was used.
TEST_F(CharMedia, AWalkSoundNotYetInTheWorkFolderComesFromTheSoundArchive) {
  test::ScratchFolder source;
  test::makesound(source, "drip.wav", 11025, 1, "0.1 sine 300");
  archive(source, "sfx.dat");
  addsound("drip", false);
  docommand("setwalksound(anna;drip)");
  EXPECT_TRUE(anna().walksound_on);
  EXPECT_NE(anna().walksound, 0u);
  EXPECT_FLOAT_EQ(anna().walksound_freq, 11025.0f);
  EXPECT_EQ(mv.extractedsounds, StringList{"drip"});
}

// The name is catalogued, so only the path check stops it; the handle stays 0 and the refusal is
// logged.
TEST_F(CharMedia, AWalkSoundNameThatLeavesTheWorkFolderIsRefused) {
  addsound("../up", false);
  docommand("setwalksound(max;../up)");
  EXPECT_FALSE(max().walksound_on);
  EXPECT_EQ(max().walksound, 0u);
  EXPECT_TRUE(logged("is not a plain file name"));
}

// stand lies in the work folder and wave only in gfx.dat, and each is reached through a different
// frame and image slot, so loading has to walk every frame and both image fields. The exlist entry
// makes the sound step extracted as well.
TEST_F(CharMedia, LoadcharRegistersTheImagesOfTheCharacterNow) {
  int images = 0;
  catalogue(mv.imagepool, images, "stand", "png");
  catalogue(mv.imagepool, images, "wave", "png");
  writefile(work.file("stand.png"), pnm(4, 6));
  test::ScratchFolder source;
  writefile(source.file("wave.png"), pnm(3, 3));
  archive(source, "gfx.dat");  // wave.png is not extracted yet
  mv.characters[1].frame[1][1].image1 = "stand";
  mv.characters[1].frame[17][2].image2 = "wave";
  addsound("step", false);
  max().exlist = {"step"};

  docommand("loadchar(Max)");
  EXPECT_GE(findimage("cha1", "stand", false), 0);
  EXPECT_GE(findimage("cha1", "wave", false), 0);
  EXPECT_EQ(findimage("cha2", "stand", false), -1) << "registered for this character";
  EXPECT_EQ(mv.loadedchars, StringList{"max"});
  EXPECT_EQ(mv.loadedcharstates, StringList{"0"});
  EXPECT_EQ(mv.loadedcharsources, StringList{"hero"});
  EXPECT_EQ(mv.extractedsounds, StringList{"step"});

  // Loaded already: only pinned again.
  mv.loadedcharstates[0] = "2";
  // Marked with state 2, the character is set back to 0 and registers no further image.
  const int registered = imagelist().count();
  docommand("loadchar(max)");
  EXPECT_EQ(mv.loadedcharstates, StringList{"0"});
  EXPECT_EQ(mv.loadedchars.size(), 1u);
  EXPECT_EQ(imagelist().count(), registered);

  // "self" names no one here.
  docommand("loadchar(self)");
  // Neither self nor an unknown name adds a loaded character.
  docommand("loadchar(nobody)");
  EXPECT_EQ(mv.loadedchars.size(), 1u);
}

}  // namespace
