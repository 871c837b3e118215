// A translation whose voice lists are shorter than its speech lists, run by
// the player headless: a voice reference past the end of its list names no
// voice, so the line is spoken as one without a voice is. Each case says the
// same line in German with the reference and without it, after an earlier
// line that does not wait, and the two runs must draw the same pictures tick
// by tick and wait the same; a statement whose text reference is past its
// list fails and draws as no statement at all: a line's reading time is two fades of its font's
// 500 ms (25 ticks each), three ticks a character at the normal text speed and
// 50 more.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/image.h"
#include "support/builtgame.h"
#include "support/playedgame.h"
#include "support/playerrun.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The German section's lists: speech, voice speech, off speech and voice off
// speech; each voice list holds one entry, the door's sound.
const std::string germanlists =
    "Willkommen in der Halle.\nEin kleiner Schl\u00FCssel aus Messing.\nDas bin ich.\nVierte Zeile hier.\n*/*\n"
    "door\n*/*\nEins.\nZwei.\nDrei.\nVier Worte hier gesagt.\n*/*\ndoor\n*/*\n";

// The intro says its lines from about tick 30: shots every 20 ticks to 240
// see them through.
constexpr int lastshot = 240, shotstep = 20;

struct Played {
  int waited = -1;  // ticks from before the statement to after it
  std::vector<PixelBytes> shots;
  std::string log;
};

// The intro in German says earlier, then statement, timed by a clock that
// counts the ticks (a function of its own), and writes the ticks waited to
// nums.sav.
Played play(const std::string& earlier, const std::string& statement) {
  const std::string source = test::fixturepath("minimal") + "/";
  std::map<std::string, std::string> files;
  const std::string languages = test::readfile(source + "game.004");
  const std::string german = "*/*Deutsch\n";
  const std::size_t at = languages.find(german);
  EXPECT_NE(at, std::string::npos);
  std::string rest = languages.substr(at + german.size());
  for (int i = 0; i < 4; ++i) rest = rest.substr(rest.find("*/*\n") + 4);  // the four lists replaced
  files["game.004"] = languages.substr(0, at + german.size()) + germanlists + rest;
  files["game.003"] = test::minimalwithintro(
      "setlanguage(deutsch)\nfunction(clock;-1)\n" + earlier + "\nsetnum(start;[ticks])\n" + statement +
          "\nsetnum(waited;[ticks]-[start])\nsavenum(waited)\n",
      "//Cutscene clock\n@@repeat 500\nsetnum(ticks;[ticks]+1)\nwait(0.02)\n@@end\n");
  test::BuiltGame game("minimal", files);
  EXPECT_TRUE(game.ok()) << game.result().output;
  Played p;
  const fs::path work = game.folder() / "run";
  std::vector<std::string> args = {"--ticks", std::to_string(lastshot), "--log", (work / "log.txt").string()};
  for (int tick = shotstep; tick <= lastshot; tick += shotstep) {
    args.push_back("--shot");
    args.push_back(std::to_string(tick) + ":" + (work / ("shot" + std::to_string(tick) + ".png")).string());
  }
  const auto r = test::runprogram(test::ownfoldersplayer(work, game.data(), args));
  EXPECT_EQ(r.status, 0) << r.output;
  p.log = test::readfile(work / "log.txt");
  for (int tick = shotstep; tick <= lastshot; tick += shotstep) {
    std::string why;
    const auto shot = loadimage((work / ("shot" + std::to_string(tick) + ".png")).string(), why);
    EXPECT_TRUE(shot) << why;
    if (shot) p.shots.push_back(shot->pixels);
  }
  const fs::path nums = work / "home/Documents/Quovex Games/Minimal Fixture/saves/nums.sav";
  if (fs::exists(nums)) {
    const std::string text = test::readfile(nums);
    const std::size_t key = text.find("waited = ");
    if (key != std::string::npos) p.waited = std::stoi(text.substr(key + 9));
  }
  return p;
}

TEST(ShortVoiceList, AVoiceReferencePastItsListIsNoVoice) {
  struct Case {
    const char* name;
    std::string earlier, withreference, withoutvoice;
    int waits;  // the clock's ticks while the statement waits
    bool fails = false;  // and then leaves the earlier line as it was
  };
  // The clock runs after the intro in a tick: it has counted one tick less
  // when the intro goes on, in the last tick of the wait.
  const int fourthline = 100 + 3 * 18 - 1;  // "Vierte Zeile hier."
  const int fourthoff = 100 + 3 * 23 - 1;   // "Vier Worte hier gesagt."
  const std::vector<Case> cases = {
      {"speech", "speech(hero;Erste Worte hier;dontwait)", "speech(hero;|#00003;|#00003)", "speech(hero;|#00003)",
       fourthline},
      {"speech, dontwait", "speech(hero;Erste Worte hier;dontwait)", "speech(hero;|#00003;|#00003;dontwait)",
       "speech(hero;|#00003;dontwait)", 0},
      {"offspeech", "offspeech(2;2;Erste Worte hier;dontwait)", "offspeech(8;6;|#00003;|#00003)",
       "offspeech(8;6;|#00003)", fourthoff},
      {"offspeech, dontwait", "offspeech(2;2;Erste Worte hier;dontwait)", "offspeech(8;6;|#00003;|#00003;dontwait)",
       "offspeech(8;6;|#00003;dontwait)", 0},
      {"speech, text past its list", "speech(hero;Erste Worte hier;dontwait)", "speech(hero;|#00009)", "", 0,
       true},
      {"offspeech, text past its list", "offspeech(2;2;Erste Worte hier;dontwait)", "offspeech(8;6;|#00009)", "", 0,
       true},
  };
  int ran = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Played reference = play(c.earlier, c.withreference);
    const Played plain = play(c.earlier, c.withoutvoice);
    EXPECT_EQ(reference.log.find("out of bounds") != std::string::npos, c.fails) << reference.log;
    EXPECT_EQ(plain.waited, c.waits) << plain.log;
    EXPECT_EQ(reference.waited, plain.waited);
    ASSERT_EQ(reference.shots.size(), plain.shots.size());
    for (std::size_t i = 0; i < plain.shots.size(); ++i)
      EXPECT_TRUE(reference.shots[i] == plain.shots[i]) << "the picture after tick " << shotstep * (i + 1);
    ++ran;
  }
  EXPECT_EQ(ran, 6);
}

}  // namespace
}  // namespace qv
