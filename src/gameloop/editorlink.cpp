// The editor's signal files and the script update's six header kinds:
// "0" cutscene, function or text-scene script by name, "1" item by name,
// "8" room by name, "7" room character by number, "6" room object (three
// digits, then the room name), "5" walk-map cell (two digits x, two digits y,
// then the room name). The received message is logged before the target is
// looked for, so it is there also when nothing matched.
#include "gameloop/editorlink.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "gamedata/closerequest.h"
#include "gamedata/errors.h"
#include "gamedata/folders.h"
#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/memberreader.h"
#include "gamedata/messagelist.h"
#include "gamedata/messagetext.h"
#include "gamedata/scriptblocks.h"
#include "gamedata/textfields.h"
#include "gamedata/wholefile.h"

namespace qv {

namespace {

namespace fs = std::filesystem;

bool present(const std::string& path) {
  std::error_code ec;
  // symlink_status counts a dangling link as present. An error leaves the status unknown, and
  // exists then gives false.
  return fs::exists(fs::symlink_status(path, ec));
}

void removefile(const std::string& path) {
  std::error_code ec;
  // remove returns false both for a missing file and for a failure; only a failure sets ec and is
  // logged.
  if (!fs::remove(path, ec) && ec) logengine("Could not delete " + fromdisk(path) + ": " + ec.message());
}

// A number written with exactly the given digits, nothing else.
std::optional<int> digits(std::string_view text, std::size_t count) {
  // Only the first count characters are read, and the rest is ignored: digits("012hall", 3) gives
  // 12.
  if (text.size() < count) return std::nullopt;
  text = text.substr(0, count);
  int n = 0;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  // Every character is a digit and there are at most nine of them, so from_chars cannot fail or
  // overflow int here.
  std::from_chars(text.data(), text.data() + text.size(), n);
  return n;
}

std::optional<int> decimal(std::string_view text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  return digits(text, text.size());
}

void notunderstood(const std::string& header) {
  logengine("Script-Update header not understood: " + header);
}

void updatenamed(char kind, const std::string& name, StringList script) {
  if (kind == '0') {
    logengine("Script-Update received for Script : " + name + ".");
    const int k = cutsceneslot(name, Unnamed::matched);
    if (k == -1) return;
    mv.cutscenes[k].skript = std::move(script);
    stripcomments(2, k, 0, 0);
    // The main script's skips jump by its brace table, which must match the new text.
    if (k == mv.mainscript) scanblocks(k);
  } else if (kind == '1') {
    logengine("Script-Update received for Item : " + name + ".");
    const int k = itemindex(name, Unnamed::matched);
    if (k == -1) return;
    mv.gameitems[k].skript = std::move(script);
    stripcomments(3, k, 0, 0);
  } else {
    logengine("Script-Update received for Room : " + name + ".");
    const int k = roomindex(name, Unnamed::matched);
    if (k == -1) return;
    mv.rooms[k].skript = std::move(script);
    stripcomments(1, k, 0, 0);
  }
}

void updatecharacter(const std::string& header, StringList script) {
  const std::string text = lowercase(std::string_view(header).substr(1));
  logengine("Script-Update received for Character : " + text + ".");
  const std::optional<int> n = decimal(text);
  // Text that is not a number, or a number outside the valid indices, is logged as not understood.
  // A slot without an instance drops the script silently.
  if (!n || !mv.roomchars.valid(*n)) return notunderstood(header);
  if (mv.roomchars[*n].instance.empty()) return;
  mv.roomchars[*n].charskript = std::move(script);
  stripcomments(4, *n, 0, 0);
}

void updateobject(const std::string& header, StringList script) {
  logengine("Script-Update received for Roomobject.");
  const std::string_view rest = std::string_view(header).substr(1);
  const std::optional<int> object = digits(rest, 3);
  // The header is three digits for the object, then the room name, lower-cased and compared
  // exactly.
  if (!object || !Arr<Rroomobj, 1, maxroomobjs>::valid(*object)) return notunderstood(header);
  const std::string room = lowercase(rest.substr(3));
  const MainVars& c = mv;
  for (int r = 1; r <= maxrooms; ++r) {
    // The first named room with that object instance takes the script. If none matches, the script
    // is dropped.
    if (c.rooms[r].name != room || c.rooms[r].objekt.get()[*object].instance.empty()) continue;
    mv.rooms[r].objekt[*object].skript = std::move(script);
    stripcomments(5, r, *object, 0);
    return;
  }
}

void updatecell(const std::string& header, StringList script) {
  logengine("Script-Update received for Walkmapscript.");
  const std::string_view rest = std::string_view(header).substr(1);
  const std::optional<int> x = digits(rest, 2);
  // The start is capped at the text's size because substr throws when it is given a position
  // beyond the end.
  const std::optional<int> y = digits(rest.substr(std::min<std::size_t>(2, rest.size())), 2);
  if (!x || !y || *x < 1 || *x > walkmapwidth || *y < 1 || *y > walkmapheight)
    return notunderstood(header);
  // Both numbers parsed, so rest has at least four characters and substr(4) is in range.
  const std::string room = lowercase(rest.substr(4));
  const MainVars& c = mv;
  for (int r = 1; r <= maxrooms; ++r) {
    // Only a cell whose scriptflag is set in a room of that name takes the script.
    if (c.rooms[r].name != room || !c.rooms[r].walkmap.get()[*x][*y].scriptflag) continue;
    mv.rooms[r].walkmap[*x][*y].script.edit() = std::move(script);
    stripcomments(6, r, *x, *y);
    return;
  }
}

}  // namespace

void applyscriptupdate(const StringList& lines) {
  // An empty list or an empty header line is logged as not understood.
  if (lines.empty() || lines[0].empty()) return notunderstood(lines.empty() ? "" : lines[0]);
  const std::string& header = lines[0];
  // At least one line, an empty one when the file held only the header.
  StringList script(lines.begin() + 1, lines.end());
  if (script.empty()) script.emplace_back();

  switch (header[0]) {
    case '0':
    case '1':
    case '8':
      return updatenamed(header[0], lowercase(std::string_view(header).substr(1)),
                         std::move(script));
    case '7':
      return updatecharacter(header, std::move(script));
    case '6':
      return updateobject(header, std::move(script));
    case '5':
      return updatecell(header, std::move(script));
    default:
      return notunderstood(header);
  }
}

void editorlink() {
  try {
    // If the current folder cannot be changed, the error is logged and neither signal file is
    // checked.
    setcurrentfolder(mv.exepath);
  } catch (const InOutError& e) {
    logengine(errortext(e));
    return;
  }
  const std::string folder = currentfolder();

  const std::string quit = joinpath(folder, "twowhales");
  if (present(quit)) {
    // The quit signal is deleted before the close is requested, so a later call does not act on it
    // again.
    removefile(quit);
    requestclose(CloseKind::normal);
  }

  const std::string update = joinpath(folder, "updatescript.txt");
  if (!present(update)) return;
  try {
    // Any exception from reading or applying the update is logged. The update file is still
    // deleted below, so a bad update is not retried on every call.
    applyscriptupdate(splitlines(readwholefile(update)));
  } catch (const std::exception& e) {
    logengine("Script-Update failed: " + errortext(e));
  }
  removefile(update);
}

}  // namespace qv
