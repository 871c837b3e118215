// Builders of small member texts for the reader tests.
#include "memberfixtures.h"

#include <algorithm>

namespace qv::fixtures {

// Returns the index of the first line equal to line, or lines.size() when no line matches, since
// std::find then yields end().
std::size_t Settings::find(const std::string& line) const {
  return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

// The version line and three fillers come first, then the font lines, then "GameFont end" at
// gamefontline. That makes at(n) count from that line, G+0. Seven filler lines then put the first
// setting at G+8, which is the numbering used in the comments on settinglines.
Settings settings(const StringList& fontlines) {
  Settings s;
  StringList& l = s.lines;
  l = {"3.4 made by the editor", "x", "x", "x"};
  for (const auto& f : fontlines) l.push_back(f);
  s.gamefontline = l.size();
  l.push_back("GameFont end");
  for (int i = 1; i <= 7; ++i) l.push_back("unused");
  StringList settinglines = {
      "0",                    // 8 use_bgimage
      "BG",                   // 9
      "firstcutscene:Intro",  // 10 from position 15
      "Main",                 // 11
      "",                     // 12 anyroom
      "transition   : 2",     // 13 digit at 16
      "flags:   01010101",    // 14 positions 10..17
      "5",                    // 15
      "0",                    // 16 ownmenu
      "",                     // 17
      "taskbar    : 080",     // 18 digits 14..16
      "taskroom : Bar",       // 19 from 12
      "taskmode :  1",         // 20 digit 13
      "x;show;1",             // 21
      "-1",                   // 22
      "500",                  // 23
      "1000",                 // 24
      "50",                   // 25 transparency
      "unused",               // 26
      "menuframecol: 255",    // 27 from 15
      "menuboxcolour   : 65280",  // 28 from 19
      "menutext:   123",        // 29 from 13
      "offspeechcol:  7;",     // 30 from 16
      "1", "2", "1", "2", "3", "4",  // 31..36
      "0", "0", "0", "0",            // 37..40
      "Coin",                        // 41
      "5",                           // 42
      "75", "100"};                  // 43, 44
  for (const auto& v : settinglines) l.push_back(v);
  // 25 preset blocks of seven lines each, 175 in all: a header ending in p % 5 + 1 (p=1 gives 2,
  // p=5 gives 1), then six lines of numbers.
  for (int p = 1; p <= 25; ++p) {
    l.push_back("a;b;preset" + std::to_string(p) + ";" + std::to_string(p % 5 + 1));
    for (int i = 1; i <= 6; ++i) l.push_back("1000;2000;3000;4000;5000;6000");
  }
  // The word lines and the section headers follow the presets; Settings::find locates the headers,
  // so lines can be inserted before them without counting.
  l.push_back("linkword : with");
  l.push_back("giveword : to");
  l.push_back("walkword : walk to");
  l.push_back("unused");
  l.push_back("door_open-1");
  l.push_back("lamp0");
  l.push_back("Commands :");
  l.push_back("Look");
  l.push_back("Look at");
  l.push_back("Mediapool :");
  l.push_back("ignored");
  l.push_back("Gamepool :");
  l.push_back("Images :");
  l.push_back("Room1");
  l.push_back("room1.PNG");
  l.push_back("Sounds :");
  l.push_back("Step");
  l.push_back("step.wav");
  l.push_back("Music :");
  l.push_back("Theme");
  l.push_back("Theme.OGG");
  l.push_back("Movie :");
  l.push_back("Intro");
  l.push_back("intro.mpeg");
  return s;
}

// Concatenates the parts in the order given.
StringList join(std::initializer_list<StringList> parts) {
  StringList out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Two header lines, then ten cursor blocks of 29 lines each: 25 frame lines followed by c+2, 5, 1
// and 2. So cursor c's first frame line is at 2 + 29*(c-1); for cursor 3 that is 60. Only cursor 1
// names frames, its first two.
StringList elements(const StringList& blocks) {
  StringList l = {"x", "x"};
  for (int c = 1; c <= 10; ++c) {
    for (int f = 1; f <= 25; ++f) l.push_back(c == 1 && f <= 2 ? "cur" + std::to_string(f) : "");
    l.push_back(std::to_string(c + 2));
    l.push_back("5");
    l.push_back("1");
    l.push_back("2");
  }
  l.insert(l.end(), blocks.begin(), blocks.end());
  return l;
}

// A header line, then ten states of 25 frame lines plus a "3", for 261 lines in all. Only state 1,
// frame 1 holds text.
StringList itemblock(const std::string& name) {
  StringList l = {"//Item " + name};
  for (int s = 1; s <= 10; ++s) {
    for (int f = 1; f <= 25; ++f) l.push_back(s == 1 && f == 1 ? "key;say(hi\xAF there)" : "");
    l.push_back("3");
  }
  return l;
}

// Each call adds 91 lines: 30 frames of three lines (image, blank, four numbers) and a closing
// "258". Only the first frame of the first block gets an image.
static void frames(StringList& l, bool first) {
  for (int f = 1; f <= 30; ++f) {
    l.push_back(first && f == 1 ? "img" : "");
    l.push_back("");
    l.push_back("0;0;0;0;");
  }
  l.push_back("258");
}

// Four header lines, then ten frame groups, for 914 lines.
StringList objectblock(const std::string& name, int width, int height) {
  StringList l = {"//Object " + name, std::to_string(width), std::to_string(height), "0"};
  for (int s = 1; s <= 10; ++s) frames(l, s == 1);
  return l;
}

// Eleven header lines, with the walk sound "Step" at index 7. Then come 36 animations, each of
// four size and middle lines plus 91 frame lines, for 3431 lines in all.
StringList characterblock(const std::string& name, int middlex, int middley) {
  StringList l = {"//Character " + name, "255", "4", "0", "0", "0", "0", "Step", "A;B", "1", "100"};
  for (int a = 1; a <= 36; ++a) {
    l.push_back("40");
    l.push_back("80");
    l.push_back(std::to_string(middlex));
    l.push_back(std::to_string(middley));
    frames(l, a == 1);
  }
  return l;
}

// Eight lines: header, type, room, x, y, start direction, "-1" and a filler.
StringList roomcharblock(const std::string& name, const std::string& type, const std::string& room, int x,
                         int y, int dir) {
  return {"//Rcharacter " + name, type, room, std::to_string(x), std::to_string(y), std::to_string(dir), "-1",
          "unused"};
}

// Twelve header lines, three groups of eight, a "0", the item panel line at index 37 and the walk
// map line at index 38: 39 lines.
StringList roomblock(const std::string& name, const std::string& walkmap, int width) {
  StringList l = {"//Room " + name, std::to_string(width), "480", "0", "0", "100", "400", "100", "main.png",
                  "", "0", "255;255;255"};
  for (int i = 1; i <= 3; ++i)
    for (const char* v : {"0;", "0", "", "0", "0", "0", "0", "0;0;0;0;0;0;0;0"}) l.push_back(v);
  l.push_back("0");
  l.push_back("1;2;3;4;;;");
  l.push_back(walkmap);
  return l;
}

// Starts with ";;" rather than "//", and is read as part of the room block before it.
StringList roomobjblock(const std::string& name, const std::string& type, int x, int y) {
  return {";;Roomobject " + name, type, std::to_string(x), std::to_string(y), "1", "1", "0", "unused"};
}

}  // namespace qv::fixtures
