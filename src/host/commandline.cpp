// Parsing the command line.
#include "host/commandline.h"

#include <charconv>
#include <string>

#include "gamedata/codepage.h"

namespace qv {

const char* const playerusage =
    "usage: player [-devmode] [--data DIR] [--headless] [--ticks N] [--events FILE]\n"
    "              [--shot TICK:FILE.png]... [--log FILE|-] [--audio FILE.wav]\n"
    "              [--codepage N]\n"
    "  -devmode           developer mode (only as the first argument)\n"
    "  --data DIR         the game's data folder in place of data beside the program\n"
    "  --codepage N       the Windows code page the game's texts are written in\n"
    "                     (874, 932, 1250 to 1258), in place of the one its fonts\n"
    "                     were drawn for (1252 for western fonts or a mix of sets)\n"
    "  --headless         no visible window and no audio device; a virtual clock of\n"
    "                     100 frames and 50 logic ticks a second, as fast as it goes\n"
    "  --ticks N          end after logic tick N; without it a run ends only when\n"
    "                     the game quits (a headless one too)\n"
    "  --events FILE      input at given logic ticks, one a line:\n"
    "                     TICK mousemove X Y | TICK mousedown BUTTON X Y |\n"
    "                     TICK mouseup BUTTON X Y | TICK keydown VK | TICK keyup VK |\n"
    "                     TICK keypress CODE | TICK wheelup | TICK wheeldown\n"
    "                     (BUTTON mbleft, mbright or mbmiddle; X Y window pixels)\n"
    "  --shot TICK:FILE   the composed window after that tick as PNG (may repeat)\n"
    "  --log FILE         every line of the message list also to FILE (- stdout)\n"
    "  --audio FILE.wav   with --headless: the mixer's output as a 44100 Hz stereo WAV\n"
    "Settings are read from config.cfg in <documents>/Quovex Games/<title>/ and the\n"
    "saves kept in its saves folder; <documents> is the XDG documents folder\n"
    "(XDG_DOCUMENTS_DIR in ~/.config/user-dirs.dirs), else ~/Documents.\n";

namespace {

// Accepts only whole decimal text: empty text, trailing characters ("12x" stops at the x),
// overflow and a leading minus giving a negative value all throw, naming the option.
long long tickvalue(const std::string& text, const std::string& option) {
  long long v = -1;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || ec != std::errc() || p != end || v < 0)
    throw CommandLineError(option + ": \"" + text + "\" is not a tick number (0 or more)");
  return v;
}

// Parsed as strictly as a tick; a number knowncodepage does not accept is refused as well.
int codepagevalue(const std::string& text) {
  int v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || ec != std::errc() || p != end || !knowncodepage(v))
    throw CommandLineError("--codepage: \"" + text +
                           "\" is not a code page the player knows (874, 932, 1250 to 1258)");
  return v;
}

}  // namespace

// A repeated option keeps its last value, except --shot, which adds another request each time.
PlayerOptions parsecommandline(const std::vector<std::string>& args) {
  PlayerOptions o;
  std::size_t i = 0;
  // -devmode is recognised only at index 0; anywhere later the loop below throws for it.
  if (!args.empty() && args[0] == "-devmode") {
    o.devmode = true;
    i = 1;
  }
  // Moves i onto the value, so the loop's own increment lands on the next option; throws when the
  // option is the last argument.
  auto value = [&](const std::string& option) -> std::string {
    if (i + 1 >= args.size()) throw CommandLineError(option + " needs a value");
    return args[++i];
  };
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--data") {
      o.datapath = value(a);
      // An empty folder is refused because an empty datapath means the data folder beside the
      // program.
      if (o.datapath.empty()) throw CommandLineError("--data needs a folder");
    } else if (a == "--codepage") {
      o.codepage = codepagevalue(value(a));
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--ticks") {
      o.ticks = tickvalue(value(a), a);
    } else if (a == "--events") {
      o.eventsfile = value(a);
    } else if (a == "--shot") {
      const std::string v = value(a);
      // Splits at the first colon, so the file name may hold colons: "250:a:b.png" gives tick 250
      // and file "a:b.png"; an empty tick fails in tickvalue, an empty file here.
      const auto colon = v.find(':');
      if (colon == std::string::npos || colon + 1 >= v.size())
        throw CommandLineError("--shot: \"" + v + "\" is not TICK:FILE.png");
      o.shots.push_back({tickvalue(v.substr(0, colon), a), v.substr(colon + 1)});
    } else if (a == "--log") {
      o.logfile = value(a);
    } else if (a == "--audio") {
      o.audiofile = value(a);
    } else if (a == "-h" || a == "--help") {
      o.help = true;
    } else if (a == "-devmode") {
      throw CommandLineError("-devmode counts only as the first argument");
    } else {
      throw CommandLineError("unknown argument \"" + a + "\"");
    }
  }
  // Checked after the loop, so --audio may come before or after --headless; a shot at exactly the
  // last tick is still allowed below.
  if (!o.audiofile.empty() && !o.headless) throw CommandLineError("--audio needs --headless");
  // The run ends after the last tick: a later shot could never be taken.
  for (const ShotRequest& s : o.shots)
    if (o.ticks && s.tick > *o.ticks)
      throw CommandLineError("--shot " + std::to_string(s.tick) + ":" + s.file +
                             " comes after the last tick (--ticks " + std::to_string(*o.ticks) + ")");
  return o;
}

}  // namespace qv
