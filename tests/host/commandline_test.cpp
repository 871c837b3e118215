// The command line of scripted runs and the events file: what each form means
// and the error for each that is wrong.
#include "host/commandline.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "host/eventsfile.h"

namespace qv {
namespace {

using Args = std::vector<std::string>;

// Parses one list that holds every option and checks each field it fills. The single-dash -devmode
// is accepted here because it comes first. Each --shot adds a new entry, and the entries keep
// their order. The tick and the file are split at the first colon, so "250:dir/b:c.png" gives tick
// 250 and the file "dir/b:c.png".
TEST(CommandLine, Options) {
  const PlayerOptions o = parsecommandline(
      {"-devmode", "--data", "games/x", "--headless", "--ticks", "300", "--events", "in.txt",
       "--shot", "10:a.png", "--shot", "250:dir/b:c.png", "--log", "-", "--audio", "out.wav"});
  EXPECT_TRUE(o.devmode);
  EXPECT_EQ(o.datapath, "games/x");
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.ticks, 300);
  EXPECT_EQ(o.eventsfile, "in.txt");
  ASSERT_EQ(o.shots.size(), 2u);
  EXPECT_EQ(o.shots[0].tick, 10);
  EXPECT_EQ(o.shots[0].file, "a.png");
  EXPECT_EQ(o.shots[1].tick, 250);
  EXPECT_EQ(o.shots[1].file, "dir/b:c.png");
  EXPECT_EQ(o.logfile, "-");
  EXPECT_EQ(o.audiofile, "out.wav");

  // An empty list gives the defaults: every switch is off and no code page is chosen.
  const PlayerOptions plain = parsecommandline({});
  EXPECT_FALSE(plain.devmode);
  EXPECT_FALSE(plain.headless);
  // Without --ticks the field tests false, yet an explicit --ticks 0 is accepted and compares
  // equal to 0.
  EXPECT_FALSE(plain.ticks);
  EXPECT_TRUE(parsecommandline({"--ticks", "0"}).ticks == 0);
  EXPECT_EQ(plain.codepage, 0);  // the fonts say
  // Only numbers the player knows pass, such as 1251 and 932; the Errors cases show that others
  // are refused.
  EXPECT_EQ(parsecommandline({"--codepage", "1251"}).codepage, 1251);
  EXPECT_EQ(parsecommandline({"--codepage", "932"}).codepage, 932);
}

// Each case must throw CommandLineError, and its message must contain the expected fragment.
// Matching is by substring, so a case names only the part that matters.
TEST(CommandLine, Errors) {
  struct Case {
    Args args;
    // The fragment that the message must contain, and also the text reported when nothing is
    // thrown.
    const char* says;
  } cases[] = {
      {{"--frames", "3"}, "unknown argument \"--frames\""},
      {{"--ticks"}, "--ticks needs a value"},
      {{"--ticks", "-1"}, "is not a tick number"},
      {{"--ticks", "12x"}, "is not a tick number"},
      {{"--shot", "12"}, "is not TICK:FILE.png"},
      {{"--shot", "x:a.png"}, "is not a tick number"},
      {{"--shot", "5:"}, "is not TICK:FILE.png"},
      {{"--ticks", "9", "--shot", "10:a.png"}, "--shot 10:a.png comes after the last tick (--ticks 9)"},
      {{"--audio", "a.wav"}, "--audio needs --headless"},
      {{"--headless", "-devmode"}, "-devmode counts only as the first argument"},
      {{"--data", ""}, "--data needs a folder"},
      {{"--codepage"}, "--codepage needs a value"},
      {{"--codepage", "1259"}, "--codepage: \"1259\" is not a code page the player knows"},
      {{"--codepage", "65001"}, "is not a code page the player knows"},
      {{"--codepage", "cp1251"}, "is not a code page the player knows"},
      {{"--codepage", "1251 "}, "is not a code page the player knows"},
  };
  for (const Case& c : cases) {
    try {
      parsecommandline(c.args);
      // This is reached only when parsing succeeded, which is a failure for an error case.
      ADD_FAILURE() << c.says;
    } catch (const CommandLineError& e) {
      // The full message is printed on a mismatch, so the actual wording can be seen.
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

// The text mixes CRLF and LF endings, a comment, a blank line and padded fields. The ten lines
// give eight events, sorted by tick and kept in file order within one tick: 10 mousemove, 10
// keydown, 20 mousedown, 30 keypress, 30 keyup, 31 mouseup, 40 wheelup, 40 wheeldown.
TEST(EventsFile, Forms) {
  const auto events = parseevents(
      "# a comment\r\n"
      "20 mousedown mbright 5 -6\r\n"
      "\r\n"
      "10 mousemove 100 50\r\n"
      "10 keydown 27\r\n"
      "  30   keypress 228  \n"
      "30 keyup 220\n"
      "31 mouseup mbmiddle 1 2\n"
      "40 wheelup\n"
      "40 wheeldown\n");
  ASSERT_EQ(events.size(), 8u);
  // In tick order; one tick's lines in their own order.
  EXPECT_EQ(events[0].tick, 10);
  EXPECT_EQ(events[0].kind, ScriptedInput::mousemove);
  EXPECT_EQ(events[0].x, 100);
  EXPECT_EQ(events[0].y, 50);
  EXPECT_EQ(events[1].kind, ScriptedInput::keydown);
  EXPECT_EQ(events[1].code, 27);
  EXPECT_EQ(events[2].tick, 20);
  // mbright maps to MouseButton::right, and a negative coordinate such as -6 is kept.
  EXPECT_EQ(events[2].button, MouseButton::right);
  EXPECT_EQ(events[2].y, -6);
  EXPECT_EQ(events[3].kind, ScriptedInput::keypress);
  EXPECT_EQ(events[3].code, 228);
  EXPECT_EQ(events[4].kind, ScriptedInput::keyup);
  EXPECT_EQ(events[5].kind, ScriptedInput::mouseup);
  EXPECT_EQ(events[5].button, MouseButton::middle);
  EXPECT_EQ(events[6].kind, ScriptedInput::wheelup);
  EXPECT_EQ(events[7].kind, ScriptedInput::wheeldown);
}

TEST(EventsFile, Errors) {
  struct Case {
    const char* text;
    const char* says;
  } cases[] = {
      {"x mousemove 1 2", "line 1: \"x\" is not a tick number"},
      {"-1 wheelup", "line 1: \"-1\" is not a tick number"},
      {"1 wheelup\n2 jump", "line 2: unknown input \"jump\""},
      {"1", "line 1: the kind of input is missing"},
      {"1 mousemove 1", "line 1: mousemove takes 2 values"},
      {"1 wheelup 3", "line 1: wheelup takes 0 values"},
      {"1 mousedown left 1 2", "\"left\" is not mbleft, mbright or mbmiddle"},
      {"1 mousemove 1 y", "the position is not two whole numbers"},
      {"1 keydown 256", "\"256\" is not a virtual-key code from 1 to 255"},
      {"1 keyup 0", "is not a virtual-key code"},
      {"1 keypress 70000", "\"70000\" is not a character code from 0 to 65535"},
  };
  for (const Case& c : cases) {
    try {
      parseevents(c.text);
      ADD_FAILURE() << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace qv
