// The fixture of the sound-loading tests: a fresh game state whose work folder
// is a temporary folder, a sound catalogue, and the engine on buffer output.
#pragma once

#include <gtest/gtest.h>

#include "gamedata/mainvars.h"
#include "media/audiorate.h"
#include "support/audiotest.h"
#include "support/testhost.h"

namespace qv::test {

class SoundFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    resetmainvars();
    mv.temppath = dir.path();
    ASSERT_TRUE(audio::init(audio::Output::buffer)) << audio::lasterror();
  }
  void TearDown() override {
    audio::shutdown();
  }
  // Adds a catalogue entry; with `synth`, sox writes its file as name.wav.
  void addsound(const std::string& name, const std::string& endung, int rate = 22050,
                const std::string& synth = "") {
    mv.soundpool.name[mv.soundcount] = name;
    mv.soundpool.endung[mv.soundcount] = endung;
    ++mv.soundcount;
    if (!synth.empty()) makesound(dir, name + ".wav", rate, 1, synth);
  }
  std::string lastmessage() const {
    return mv.konsole.liste.empty() ? std::string() : mv.konsole.liste.back();
  }
  ScratchFolder dir;
  TestHost host;
};

}  // namespace qv::test
