// Reading a save file's lines up to its tagged records: the check of its
// ending, the reset before applying, the header, the deferred statements, the
// text scene and the inventories, and the dispatch of each tagged record.
#include "gamedata/savereader.h"

#include <utility>
#include <vector>

#include "gamedata/errors.h"
#include "gamedata/mainvars.h"
#include "gamedata/saverecords.h"
#include "gamedata/textfields.h"
#include "platform/audio.h"

namespace qv {

// A whole file ends with the trailer this player writes, or with the "d"
// record the format writes last, or has no tagged records at all (and then
// ends with the inventories: true). Anything else ends early.
bool endsplain(std::string_view last, std::size_t lines, const std::string& member) {
  const std::string tag = getfield(last, 1);
  if (tag == "e") {
    if (getfield(last, 2) != std::to_string(lines - 1))
      throw LoadError(member, static_cast<int>(lines), "the file is not whole");
    return false;
  }
  if (tag == "d") return false;
  if (last == "end") return true;
  throw LoadError(member, static_cast<int>(lines), "the file ends early");
}
// Each part of the file is read into what it holds, which the apply pass
// then puts in place; the check pass only reads.
void SaveReader::read() {
  checkwhole();
  apply([this] { resetbeforereading(); });
  apply(readheader());
  apply(readtimers());
  apply(readtextscene());
  Inventories inventories = readinventories();
  apply([inventories] { inventories.putinto(mv.inventories, mv.inventorycounts); });
  if (endsplain_ && !r_.atend()) r_.fail("the file ends early");
  while (const std::string* line = r_.nextifany()) apply(readtagged(*line));
}

void SaveReader::checkwhole() {
  if (lines_.empty()) throw LoadError(r_.member(), 0, "the file is empty");
  endsplain_ = endsplain(lines_.back(), lines_.size(), r_.member());
}

void SaveReader::resetbeforereading() {
  // Characters never reached have no instance: they are not stored by looking.
  auto& chars = mv.roomchars;
  for (long i = chars.nextstored(chars.lo); i <= chars.hi; i = chars.nextstored(i + 1))
    if (!std::as_const(chars)[i].instance.empty()) chars[i].speaktime = 0;
  mv.waitcount = mv.waitloop1 = mv.waitloop2 = 0;
  // The loop1 block's column; the event queue may be running the very block
  // that loads, which goes on after the load.
  mv.cursorcols[loop1source.cursor] = 1;
  mv.pendinghandler.clear();
  mv.offspeechtime = 0;
  auto stop = [](Cardinal h) {
    if (h != 0) audio::channelstop(h);
  };
  for (int s = 1; s <= 5; ++s) stop(mv.speechstreams[s]);
  for (int s = 1; s <= 10; ++s) stop(mv.soundstreams[s]);
  for (Rparticle& p : mv.particles) p.active = false;
  mv.cutmode.jumpover = false;
  mv.cutmode.lastmusic.clear();
  mv.cutmode.lastroom.clear();
  for (Rfunction& fn : mv.functionslots) fn.scriptname.clear();
  for (Rgameint& v : mv.gameints) {
    v.name.clear();
    v.isstring = false;
    v.text.clear();
    v.wert = 0;
  }
  for (auto& rn : mv.recentnums) rn.name = std::string(25, '-');
  // A group's offsets come with its "gx" line; a file without one leaves
  // them at none.
  for (RGroup& g : mv.objgroups) g = RGroup{};
}

Apply SaveReader::readheader() {
  std::string focus = next(), lastfocus = next();
  const std::string& l3 = next();
  int room = toint(f(l3, 1));
  std::string ml = f(l3, 2), inv = f(l3, 3);
  int music = ml.empty() ? mv.musiclevel : toint(ml);
  int invnum = inv.empty() ? mv.inventorynum : inrange(toint(inv), 1, 5, "inventory");
  if (room != -1) inrange(room, 1, maxrooms, "room");
  int font = inrange(toint(next()), 1, maxfonts, "font");
  int transition = toint(next());
  bool textshown = tobool(next());
  int speed = toint(next());
  Cardinal offcolor = tounsigned(next());
  bool taskbar = tobool(next());
  bool actionline = tobool(next());
  return [=] {
    mv.focuschar = focus;
    mv.lastfocuschar = lastfocus;
    mv.currentroom = room;
    mv.musiclevel = music;
    mv.inventorynum = invnum;
    mv.textfont = font;
    mv.transitionstyle = transition;
    // A one-off style of the game before the load would come back at the end
    // of the fade-in in place of the loaded one.
    mv.oldtransitionstyle = -1;
    mv.textshown = textshown;
    mv.textspeedlevel = speed;
    mv.offspeechcolor = static_cast<int>(offcolor);
    mv.taskbarshown = taskbar;
    mv.actionlineshown = actionline;
  };
}

Apply SaveReader::readtimers() {
  std::vector<std::pair<std::string, int>> timers;
  for (int slot = 1;; ++slot) {
    const std::string& statement = r_.next("the \"end\" of the deferred statements");
    if (statement == "end") break;
    int count = toint(next());
    if (slot > maxtimers) r_.fail("more than " + std::to_string(maxtimers) + " deferred statements");
    timers.emplace_back(statement, count);
  }
  return [timers = std::move(timers)] {
    for (auto& t : mv.timerslots) t.clear();
    mv.timercounts.fill(0);
    for (std::size_t k = 0; k < timers.size(); ++k) {
      mv.timerslots[static_cast<long>(k) + 1] = timers[k].first;
      mv.timercounts[static_cast<long>(k) + 1] = timers[k].second;
    }
  };
}

Apply SaveReader::readtextscene() {
  bool in = tobool(next());
  int level = inrange(toint(next()), 0, 9, "text-scene level");
  std::string name = next();
  return [=] {
    mv.textmode.intextscene = in;
    mv.textmode.currentlevel = level;
    mv.textmode.name_of_scene = name;
    mv.textmode.phase = 1;
    // The rows are built again and fade in, as after a row's statements.
    if (in) {
      mv.textscenefadein = true;
      mv.textscenefade = 0;
    }
  };
}

SaveReader::Inventories SaveReader::readinventories() {
  Inventories read;
  int k = 1;
  for (;;) {
    const std::string& line = r_.next("the \"end\" of the inventories");
    if (line == "end") return read;
    if (line == "next") {
      ++k;
      continue;
    }
    if (k > 5) r_.fail("more than five inventories");
    std::string c = f(line, 2);
    read.counts[k].push_back(c.empty() ? 1 : toint(c));
    read.names[k].push_back(f(line, 1));
  }
}

SaveReader::WalkmapLine SaveReader::readwalkmap() {
  const std::string& line = next();
  long cells = 0;
  for (char c : line) cells += c == '2' ? 72 : 1;
  bool current = cells > 5000;
  int rows = current ? 96 : 48, cols = current ? 192 : 72;
  std::size_t p = 0;
  for (int y = 1; y <= rows; ++y) {
    if (p >= line.size()) r_.fail("the walk-map line is short");
    if (line[p] == '2') {
      ++p;
      continue;
    }
    if (p + static_cast<std::size_t>(cols) > line.size()) r_.fail("the walk-map line is short");
    p += static_cast<std::size_t>(cols);
  }
  return {&line, rows, cols};
}

// The record kinds by their tag, the first field of the line, or their
// companion tag. The tag "e" (the trailer) and unknown tags are passed over.
Apply SaveReader::readtagged(const std::string& line) {
  const std::string tag = f(line, 1);
  for (const auto& kind : saverecordkinds<SaveReader>) {
    if (tag == kind.tag) return (this->*kind.record)(line, false);
    if (!kind.companion.empty() && tag == kind.companion) return (this->*kind.record)(line, true);
  }
  return {};
}

}  // namespace qv
