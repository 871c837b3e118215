// Shared set-up of the interpreter tests: a fresh game state with two rooms and
// a few room characters, and helpers that fill the script sources.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/testhost.h"
#include "support/world.h"
#include "gamedata/mainvars.h"
#include "script/commandexecutor.h"
#include "script/statementfetcher.h"
#include "script/tickwork.h"

namespace qv::testing {

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetmainvars();
    tickwork().start();  // each test has a tick's whole script work
    setcommandtrace({});
    test::rooms({"hall", "yard"});
    mv.roomcharcount = 3;
    mv.roomchars[1].instance = "max";
    mv.roomchars[2].instance = "anna";
    mv.roomchars[3].instance = "bob";
  }
  void TearDown() override { setcommandtrace({}); }

  test::TestHost host;

  // The main script is script 1, the cutscene script 2.
  static void mainscript(std::vector<std::string> lines) {
    mv.cutscenes[1].skript = std::move(lines);
    mv.mainscript = 1;
    mv.maincursor = {0, 1};
  }
  static void cutscene(std::vector<std::string> lines) {
    mv.cutscenes[2].skript = std::move(lines);
    mv.cutmode.incutscene = true;
    mv.cutmode.position = {0, 1};
  }

  // The next n results of a source.
  static std::vector<std::string> fetch(std::string_view source, int n, int index = 4999) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
      mv.statementfetched = false;
      out.push_back(nextcommand(source, index));
    }
    return out;
  }

  // The lines added to the message list.
  static std::vector<std::string> messages() { return mv.konsole.liste; }
};

inline const std::string end(endstatement);

}  // namespace qv::testing
