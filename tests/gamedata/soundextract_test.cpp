// Extracting a script's sounds from a password-protected sfx.dat made by Info-ZIP.
#include "gamedata/soundextract.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "gamedata/mainvars.h"
#include "platform/zip.h"
#include "support/scratchfolder.h"

using namespace qv;
using qv::test::ScratchFolder;

namespace {

// The fixture builds a program folder whose data/sfx.dat is zipped with password "pw" from three
// files. It also sets up a catalogue of four sounds, two of which are no plain file name. SetUp
// needs a shell and the zip command.
class SoundExtraction : public ::testing::Test {
 protected:
  void SetUp() override {
    resetmainvars();
    // The zip component is reset before the password is set, and again in TearDown, so no state
    // carries over between tests.
    zipmaster().reset();
    zipmaster().setpassword("pw");
    mv.exepath = program.path();
    mv.temppath = program.file("work");
    std::filesystem::create_directories(program.file("data"));
    std::filesystem::create_directories(program.file("in"));
    std::filesystem::create_directories(mv.temppath);
    program.write("in/Door.WAV", "door");
    program.write("in/knock.ogg", "knock");
    program.write("in/evil.wav", "evil");
    const std::string command = "cd '" + program.file("in") + "' && zip -q -P pw '" +
                                program.file("data/sfx.dat") + "' * >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The catalogue name "door" differs in case from the member Door.WAV. The extracted file keeps
    // the member's spelling.
    catalogue({{"door", "WAV"}, {"knock", "ogg"}, {"../evil", "wav"}, {"*", "wav"}});
  }
  void TearDown() override { zipmaster().reset(); }
  // Sets soundcount to the number of entries and fills the name and extension from slot 0 on.
  void catalogue(std::vector<std::pair<std::string, std::string>> entries) {
    mv.soundcount = static_cast<int>(entries.size());
    for (int i = 0; i < mv.soundcount; ++i) {
      mv.soundpool.name[i] = entries[static_cast<std::size_t>(i)].first;
      mv.soundpool.endung[i] = entries[static_cast<std::size_t>(i)].second;
    }
  }
  // Sorted, so comparisons do not depend on the order in which the directory is listed.
  std::vector<std::string> extracted() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(mv.temppath))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  ScratchFolder program;
};

TEST_F(SoundExtraction, EachSoundOncePerRun) {
  mv.cutscenes[4].exlist = {"door", "door", "knock", "missing"};
  extractsounds("cut", 4, 0);
  EXPECT_EQ(extracted(), (std::vector<std::string>{"Door.WAV", "knock.ogg"}));
  EXPECT_EQ(mv.extractedsounds, (StringList{"door", "knock", "missing"}));

  std::filesystem::remove(mv.temppath + "/knock.ogg");
  extractsounds("cut", 4, 0);
  EXPECT_EQ(extracted(), std::vector<std::string>{"Door.WAV"}) << "a second call extracts nothing";
  EXPECT_EQ(mv.extractedsounds.size(), 3u);
}

// "obj", "roo" and "cha" each read their own element's list. Kinds in another spelling, index 0
// and object 201 extract nothing and record nothing, so cutscene 1's "y" never appears.
TEST_F(SoundExtraction, EveryKindTakesItsOwnList) {
  mv.rooms[2].objekt[3].exlist = {"knock"};
  mv.rooms[2].exlist = {"door"};
  extractsounds("obj", 2, 3);
  EXPECT_EQ(extracted(), std::vector<std::string>{"knock.ogg"});
  extractsounds("roo", 2, 0);
  EXPECT_EQ(extracted(), (std::vector<std::string>{"Door.WAV", "knock.ogg"}));

  mv.roomchars[1].exlist = {"x"};
  mv.cutscenes[1].exlist = {"y"};
  extractsounds("cha", 1, 0);
  for (const char* kind : {"xyz", "CUT", ""}) extractsounds(kind, 1, 0);
  extractsounds("cut", 0, 0);
  extractsounds("obj", 2, 201);
  EXPECT_EQ(mv.extractedsounds, (StringList{"knock", "door", "x"}));
}

// Both names are recorded even though neither yields a file, not in the work folder and not above
// it.
TEST_F(SoundExtraction, NamesThatAreNoPlainFileNameExtractNothing) {
  mv.cutscenes[1].exlist = {"../evil", "*"};
  extractsounds("cut", 1, 0);
  EXPECT_TRUE(extracted().empty()) << "\"*\" must not become a pattern";
  EXPECT_FALSE(std::filesystem::exists(program.file("evil.wav")));
  EXPECT_EQ(mv.extractedsounds, (StringList{"../evil", "*"}));
}

// With the wrong password no file is left. The console line names the archive and the member but
// not the password.
TEST_F(SoundExtraction, WrongPasswordIsLoggedAndLeavesNoFile) {
  zipmaster().setpassword("not it");
  mv.cutscenes[1].exlist = {"door"};
  extractsounds("cut", 1, 0);
  EXPECT_TRUE(extracted().empty());
  ASSERT_FALSE(mv.konsole.liste.empty());
  EXPECT_NE(mv.konsole.liste.back().find("sfx.dat: Door.WAV"), std::string::npos);
  EXPECT_EQ(mv.konsole.liste.back().find("not it"), std::string::npos);
}

}  // namespace
