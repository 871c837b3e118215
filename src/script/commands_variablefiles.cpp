// The variable files strings.sav and nums.sav in the saves folder: text and
// number variables kept across the games of one title.
#include <string>

#include "gamedata/folders.h"
#include "gamedata/keyvaluefile.h"
#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/numbers.h"
#include "script/commandcontext.h"
#include "script/commands.h"
#include "script/costlystatements.h"
#include "script/variableslots.h"

namespace qv {

namespace {

constexpr std::string_view stringstore = "strings.sav";
constexpr std::string_view numstore = "nums.sav";

std::string savesfolder() { return joinpath(mv.userpath, "saves"); }

// What a statement spends of the tick goes by the file it reads (and writes).
std::string storepath(std::string_view file) { return joinpath(savesfolder(), file); }

// One key = value line per entry: a line break would split the entry and
// corrupt the file for every later reader.
bool storable(const Command& c, std::string_view key, std::string_view value) {
  auto breaks = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
  if (!breaks(key) && !breaks(value)) return true;
  logengine("Statement " + std::string(c.text) +
            " not run: the variable's name or value holds a line break");
  return false;
}

void store(const Command& c, std::string_view file, const std::string& key,
           const std::string& value) {
  if (!storable(c, key, value)) return;
  // The whole file is read, then written again and flushed.
  const std::string path = storepath(file);
  const std::uintmax_t read = filebytes(path);
  const bool written = writekey(file, savesfolder(), key, value);
  notefilework(FileKind::variables, c.text, read + filebytes(path), true);
  if (!written)
    logengine("Statement " + std::string(c.text) + " failed: " + std::string(file) +
              " could not be written");
}

}  // namespace

void cmd_savestring(const Command& c) {
  const std::string name = c.wholename();
  if (name.empty()) return;
  const int slot = gameintslot(name);
  store(c, stringstore, name, slot > 0 ? mv.gameints[slot].text : std::string());
}

void cmd_loadstring(const Command& c) {
  const std::string name = c.wholename();
  if (name.empty()) return;
  notefilework(FileKind::variables, c.text, filebytes(storepath(stringstore)), false);
  std::string text = readkey(stringstore, savesfolder(), name);
  if (text == "-1") text = "none";
  const int slot = variableslot(name);
  if (slot < 0) return;
  mv.gameints[slot].text = std::move(text);
  mv.gameints[slot].isstring = true;
}

void cmd_savenum(const Command& c) {
  const std::string name = c.wholename();
  if (name.empty()) return;
  const int slot = gameintslot(name);
  store(c, numstore, name, inttostr(slot > 0 ? mv.gameints[slot].wert : 0));
}

void cmd_loadnum(const Command& c) {
  const std::string name = c.wholename();
  if (name.empty()) return;
  notefilework(FileKind::variables, c.text, filebytes(storepath(numstore)), false);
  int value = strtoint(readkey(numstore, savesfolder(), name));
  if (value == -1) value = 0;
  const int slot = variableslot(name);
  if (slot < 0) return;
  Rgameint& v = mv.gameints[slot];
  v.wert = value;
  v.kommawert = value;
  v.isstring = false;
}

}  // namespace qv
