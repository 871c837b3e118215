// The developer console: its input line and history, and the typed line's
// words (reports, fixed replies) before anything is run as a statement.
#include "gameloop/console.h"

#include <algorithm>
#include <string>
#include <utility>

#include "gamedata/codepage.h"
#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/numbers.h"
#include "gamedata/textfields.h"
#include "script/commandexecutor.h"

namespace qv {

namespace {

const std::string D = "\xA6--------------------------------";
const std::string Q = "\"";

std::string from(const std::string& s, std::size_t onebased) {
  // One-based suffix: from("room hall", 5) is " hall". A start past the end gives empty, and so
  // does 0, because 0 - 1 wraps to the largest size_t.
  return onebased - 1 < s.size() ? s.substr(onebased - 1) : std::string();
}
void say(const std::string& t) { logline(t); }
std::string num(long long v) { return inttostr(v); }
std::string rounded(double v) { return inttostr(roundtoint(v)); }

// The n-th typed line from the end of the list (messages skipped), or empty.
std::string typedline(int n) {
  // The walk starts at the newest entry, so n 1 is the most recent typed line. Fewer than n typed
  // lines gives empty.
  const StringList& list = mv.konsole.liste;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (!it->empty() && (*it)[0] == enginemark) continue;
    if (--n == 0) return *it;
  }
  return {};
}

void roomreport(const std::string& line) {
  const std::string name = trimspaces(from(line, 5));
  if (const int r = roomnamed(name, Unnamed::matched); r != -1) {
    const Rroom& room = std::as_const(mv.rooms)[r];
    // A cellsize below 1 counts as 1, so the view position never divides by zero.
    const int cs = std::max(1, mv.cellsize);
    for (const std::string& t :
         {D, "\xA6Room " + Q + name + Q, D,
          "\xA6Width : " + num(room.width) + " Height : " + num(room.height),
          "\xA6Viewposition : " + num(room.position.x / cs) + "/" + num(room.position.y / cs),
          "\xA6Light : " + num(room.light[1]) + ";" + num(room.light[2]) + ";" + num(room.light[3])})
      say(t);
    return;
  }
  say("\xA6Room " + Q + name + Q + " not found.");
}

void objectreport(const std::string& line) {
  const std::string name = trimspaces(from(line, 7));
  const auto& rooms = std::as_const(mv.rooms);
  // The first object whose instance equals the name exactly, in room and then object order, is
  // reported. Unnamed rooms are skipped, and at most 200 objects per room are looked at.
  for (int r = 1; r <= mv.roomcount && rooms.valid(r); ++r) {
    const Rroom& room = rooms[r];
    if (room.name.empty()) continue;
    for (int n = 1; n <= std::min(room.maxobj, 200); ++n) {
      const Rroomobj& o = room.objekt[n];
      if (o.instance != name) continue;
      for (const std::string& t :
           {D, "\xA6Object " + Q + name + Q, D, "\xA6State : " + num(o.zustand),
            "\xA6Position : " + rounded(o.position.x) + "/" + rounded(o.position.y),
            "\xA6Light : " + num(o.lightist[1]) + ";" + num(o.lightist[2]) + ";" +
                num(o.lightist[3])})
        say(t);
      return;
    }
  }
  say("\xA6Object " + Q + name + Q + " not found.");
}

void charreport(const std::string& line) {
  // The whole line is lower-cased before the name is taken, so the name is compared in lower case.
  // The room and object reports compare the name as typed.
  const std::string name = trimspaces(from(lowercase(line), 5));
  for (int i = 1; i <= 127; ++i) {
    const Rroomchar& c = std::as_const(mv.roomchars)[i];
    if (c.instance != name) continue;
    // Finding the character's room changes mv.curcellsize for the whole program. If the room is
    // not found, the previous value stays.
    if (const int r = roomnamed(c.iswhere, Unnamed::matched); r != -1) mv.curcellsize = roomcellsize(r);
    const double cs = mv.curcellsize > 0 ? mv.curcellsize : 1;
    // The cell is one-based and truncated toward zero: position 250, walkpixel 10 and cell size 20
    // give (240 / 20) + 1, which is 13.
    const auto cell = [cs](double p, double w) { return num(static_cast<long long>((p - w) / cs) + 1); };
    for (const std::string& t :
         {D, "\xA6" "Character " + Q + name + Q, D, "\xA6Where : " + c.iswhere,
          "\xA6" "Char Zoom : " + num(c.charzoom_ist) + "%",
          "\xA6Position  (Pixel): " + rounded(c.position.x) + "/" + rounded(c.position.y),
          "\xA6Position  (Walkmap): " + cell(c.position.x, c.walkpixel.x) + "/" +
              cell(c.position.y, c.walkpixel.y),
          "\xA6Light : " + num(c.lightist[1]) + ";" + num(c.lightist[2]) + ";" + num(c.lightist[3])})
      say(t);
    return;
  }
  say("\xA6" "Character " + Q + name + Q + " not found.");
}

void functionlist() {
  say(D);
  say("\xA6" "Functions currently running");
  say(D);
  bool any = false;
  for (const Rfunction& f : mv.functionslots)
    if (!f.scriptname.empty()) {
      say("\xA6   -" + f.scriptname);
      any = true;
    }
  if (!any) say("\xA6The are no functions in progress.");
}

void textlinelist() {
  say(D);
  say("\xA6Textout Strings used so far");
  say(D);
  for (const RTextline& t : std::as_const(mv.textlines))
    if (!t.showntext.empty()) say(Q + t.name + Q + " : " + t.showntext);
}

bool starts(const std::string& low, std::string_view word) {
  // compare clamps its count at the string's end, so a line shorter than the word never matches.
  return low.compare(0, word.size(), word) == 0;
}

void runline(std::string line) {
  std::string low = lowercase(line);
  struct Joke {
    const char* word;
    const char* reply;
  };
  // These replies are checked before everything else and matched as prefixes of the lower-cased
  // line. A line starting with any of these words only gets its reply, even in developer mode:
  // "lolx" answers like "lol".
  static const Joke jokes[] = {
      {"iddqd", "\xA6GodMode \"On\""},
      {"efg", "\xA6" "Epic Failure Detected!"},
      {"fuck", "\xA6NO U!"},
      {"wow", "\xA6GTFO"},
      {"format", nullptr},
      {"orlavi", "\xA6Kneel before your GOD!"},
      {"lol", "\xA6RoflMaoRadoruz"},
      {"dnstuff", "\xA6Hail to the King Baby!"},
      {"http://", "\xA6" "Does this actually look like a browser to you?"},
  };
  for (const Joke& j : jokes) {
    if (!starts(low, j.word)) continue;
    if (j.reply) {
      say(j.reply);
    } else {
      // A null reply stands for this fixed sequence of lines.
      for (const char* t : {"\xA6" "Formatting...    ", "\xA6.....", "\xA6" "12%", "\xA6" "29%",
                            "\xA6" "47%", "\xA6" "66%", "\xA6" "83%", "\xA6" "100%  DONE!"})
        say(t);
    }
    return;
  }
  // "room " needs the space, but "object" does not, so "objects x" also reaches the object report.
  if (starts(low, "room ")) {
    say(line);
    roomreport(line);
  } else if (starts(low, "object")) {
    say(line);
    objectreport(line);
  } else if (starts(low, "character") || starts(low, "char ")) {
    // A line given as "character" is rebuilt from the lower-cased text: "Character Bob" becomes
    // "char  bob", and charreport then trims the name to "bob".
    if (starts(low, "character")) line = "char " + from(low, 10);
    say(line);
    charreport(line);
  } else if (starts(low, "functions")) {
    say(line);
    functionlist();
  } else if (starts(low, "variables")) {
    say(line);
    // Only entries with a non-empty name are counted.
    const auto n = std::count_if(mv.gameints.begin(), mv.gameints.end(),
                                 [](const Rgameint& v) { return !v.name.empty(); });
    say("\xA6There are currently " + num(n) + " numbers and strings in use.");
  } else if (starts(low, "textouts")) {
    say(line);
    textlinelist();
  } else if (starts(low, "timer")) {
    // swallowed: neither run nor echoed
  } else if (mv.developermode) {
    // The statement runs before its line is echoed. Outside developer mode an unmatched line is
    // dropped without output.
    docommand(line);
    say(line);
  }
}

}  // namespace

// At most 9999 characters from the first non-blank are kept, and trailing blanks go after that
// cut: "  ab  " gives "ab".
std::string trimspaces(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::string_view rest = text.substr(first, 9999);
  return std::string(rest.substr(0, rest.find_last_not_of(' ') + 1));
}

void toggleconsole() {
  Rkonsole& k = mv.konsole;
  if (!k.active) {
    k.active = true;
    // The mouse is disabled and hidden while the console is open; closeconsole gives it back.
    mv.mousedisabled = true;
    mv.mouseshown = false;
    return;
  }
  // Closing through the toggle also resets the history position and scroll, which closeconsole
  // alone keeps.
  closeconsole();
  k.pos = 0;
  k.scrollpos = 0;
}

void closeconsole() {
  mv.konsole.active = false;
  mv.mousedisabled = false;
  mv.mouseshown = true;
}

void consolekey(std::uint16_t key) {
  Rkonsole& k = mv.konsole;
  switch (key) {
    case 33:
      // Key 33 scrolls back two entries, but only while the list holds more entries than scrollpos
      // + 2.
      if (static_cast<long long>(k.liste.size()) > k.scrollpos + 2) k.scrollpos += 2;
      break;
    case 34:
      // Key 34 moves the scroll forward by two.
      if (k.scrollpos > 0) k.scrollpos -= 2;
      break;
    case 38:
      // Key 38 steps to an older typed line, up to maxpos; position 1 is the newest line.
      if (k.pos < k.maxpos) {
        ++k.pos;
        k.zeile = typedline(k.pos);
      }
      break;
    case 40:
      if (k.pos > 0) --k.pos;
      // Key 40 steps to a newer line; returning to position 0 empties the input line.
      k.zeile = k.pos == 0 ? std::string() : typedline(k.pos);
      break;
    case 13: {
      // Key 13 resets history and scroll, then takes the trimmed line and clears the input. A
      // blank line runs nothing.
      k.pos = 0;
      k.scrollpos = 0;
      const std::string line = trimspaces(k.zeile);
      k.zeile.clear();
      if (!line.empty()) runline(line);
      break;
    }
    default:
      break;
  }
}

// A double-byte character comes as its lead byte, then its trail byte: the
// trail byte joins the lead at the line's end whatever single byte it equals,
// and Backspace takes the character whole.
void consoletyped(std::uint16_t ch) {
  std::string& z = mv.konsole.zeile;
  // last is where the final character starts, so Backspace removes a double-byte character with
  // both of its bytes.
  const std::size_t last = previouschar(z, z.size());
  if (ch == 8) {
    z.erase(last);
  } else if (ch <= 255 && !z.empty() && isleadbyte(static_cast<unsigned char>(z[last])) &&
             last + 1 == z.size() && CodePage::cantrail(static_cast<unsigned char>(ch))) {
    z += static_cast<char>(ch);
  } else if (ch > 31 && ch <= 255 && ch != '{' && ch != '}' && ch != '^' && ch != 127 &&
             !ispilcrow(static_cast<unsigned char>(ch))) {
    z += static_cast<char>(ch);
  }
}

}  // namespace qv
