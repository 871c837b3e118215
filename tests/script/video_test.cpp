// The video commands against a host that plays nothing: the catalogue, names
// that are not one plain name, a file the host cannot open, the ticks and the
// wait from the length, and stopping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedata/mainvars.h"
#include "script/commandexecutor.h"
#include "scriptfixture.h"
#include "support/builtgame.h"

using namespace qv;
using namespace qv::testing;

namespace {

class Video : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    mv.temppath = folder.path();
    mv.moviepool.name[0] = "Intro";
    mv.moviepool.endung[0] = "AVI";
    mv.moviepool.name[1] = "bad";
    mv.moviepool.endung[1] = "mp4";
    test::writefile(folder / "intro.avi", "x");  // already extracted
    test::writefile(folder / "bad.mp4", "x");
    host.onstartvideo = [this](const std::string& file) {
      started.push_back(file);
      if (file.ends_with("bad.mp4")) return VideoStart{false, "no decoder for its codec", 0};
      return VideoStart{true, {}, length};
    };
    host.onstopvideo = [this] { ++stops; };
  }
  test::ScratchFolder folder;
  std::vector<std::string> started;
  int stops = 0;
  double length = 2.5;
};

TEST_F(Video, LengthGivesTicksAndTheWait) {
  struct Case {
    const char* statement;
    double seconds;
    int ticks, wait;
  };
  const Case cases[] = {
      {"playvideo(intro)", 2.5, 100, 0},       // halves round to even
      {"playavi(INTRO;true)", 3.5, 200, 200},  // the wait statement is in seconds
      {"playvideo(intro;false)", 1.2, 50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    mv.waitcount = 0;
    length = c.seconds;
    docommand(c.statement);
    EXPECT_EQ(mv.videoticks, c.ticks);
    EXPECT_EQ(mv.waitcount, c.wait);
  }
  ASSERT_EQ(started.size(), 3u);
  EXPECT_EQ(started[0], (folder / "intro.avi").string());
  EXPECT_EQ(stops, 2);  // each new video stopped the one before
  docommand("stopvideo()");
  EXPECT_EQ(mv.videoticks, 0);
  EXPECT_EQ(stops, 3);
  docommand("stopavi()");  // nothing plays: nothing to stop
  EXPECT_EQ(stops, 3);
}

TEST_F(Video, WhatDoesNotPlay) {
  const std::pair<const char*, const char*> cases[] = {
      {"playvideo(missing;true)", nullptr},  // not in the catalogue: silently nothing
      {"playvideo(bad;true)", "Video \"bad.mp4\" not played: no decoder for its codec"},
      {"playvideo(../intro)", "not one plain name"},
      {"playvideo(a\\b)", "not one plain name"},
  };
  for (const auto& [statement, message] : cases) {
    SCOPED_TRACE(statement);
    mv.konsole.liste.clear();
    docommand(statement);
    EXPECT_EQ(mv.videoticks, 0);
    EXPECT_EQ(mv.waitcount, 0);
    if (message == nullptr) {
      EXPECT_TRUE(messages().empty());
    } else {
      ASSERT_FALSE(messages().empty());
      EXPECT_NE(messages().back().find(message), std::string::npos) << messages().back();
    }
  }
  EXPECT_EQ(started.size(), 1u);  // only the damaged file reached the host
}

TEST_F(Video, IgnoredWhileACutsceneIsSkipped) {
  mv.cutmode.incutscene = true;
  mv.cutmode.jumpover = true;
  docommand("playvideo(intro;true)");
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(mv.videoticks, 0);
}

}  // namespace
