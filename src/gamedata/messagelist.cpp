// The developer console's message list: the last 100 lines, program messages
// marked with "¦", and an optional copy of every line for headless runs.
#include "gamedata/messagelist.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>

#include "gamedata/codepage.h"
#include "gamedata/mainvars.h"

namespace qv {

namespace {
std::function<void(const std::string&)>& sink() {
  static std::function<void(const std::string&)> s;
  return s;
}
}  // namespace

void logline(std::string_view text) {
  StringList& list = mv.konsole.liste;
  list.emplace_back(text);
  if (list.size() > static_cast<std::size_t>(maxmessages)) list.erase(list.begin());
  mv.konsole.maxpos =
      static_cast<int>(std::count_if(list.begin(), list.end(), [](const std::string& l) {
        return l.empty() || l[0] != enginemark;
      }));
  if (sink()) sink()(list.back());
}

namespace {

constexpr std::size_t maxrepeats = 1024;  // messages remembered

// An engine message that keeps coming: when it came last (in logged ticks),
// how often it came since it was logged, and how often that was reported.
struct Repeat {
  long long last = 0;
  long long count = 0;
  long long reported = 0;
};

struct Repeats {
  std::unordered_map<std::string, Repeat> messages;
  long long tick = 0;
};

Repeats& repeats() {
  static Repeats r;
  return r;
}

bool reportdue(long long count) {
  long long step = 10;
  while (step < count) step *= 10;
  return step == count;
}

void reportrepeats(const std::string& line, Repeat& r) {
  if (r.count > r.reported) logline(line + " (repeated " + std::to_string(r.count) + " times)");
  r.reported = r.count;
}

}  // namespace

void logengine(std::string_view text) {
  std::string line(1, enginemark);
  line += text;
  Repeats& k = repeats();
  // A fresh game record (or a cleared message list) starts with no repeats.
  if (mv.konsole.liste.empty()) k.messages.clear();
  auto known = k.messages.find(line);
  if (known != k.messages.end() && k.tick - known->second.last <= repeatticks) {
    Repeat& r = known->second;
    r.last = k.tick;
    if (reportdue(++r.count)) reportrepeats(line, r);
    return;
  }
  if (known != k.messages.end()) {
    reportrepeats(line, known->second);
    known->second = Repeat{k.tick};
  } else {
    if (k.messages.size() >= maxrepeats) {
      std::erase_if(k.messages, [&k](const auto& e) { return k.tick - e.second.last > repeatticks; });
      if (k.messages.size() >= maxrepeats) k.messages.clear();
    }
    k.messages.emplace(line, Repeat{k.tick});
  }
  logline(line);
}

void logtickpassed() { ++repeats().tick; }

void setlogsink(std::function<void(const std::string&)> s) { sink() = std::move(s); }

void warnonstderr(std::string_view text) {
  std::fprintf(stderr, "player: warning: %.*s\n", static_cast<int>(text.size()), text.data());
}

void logwarning(std::string_view text) {
  // The list's texts are in the game's code page, the terminal's UTF-8.
  warnonstderr(toutf8(text));
  logengine(text);
}

}  // namespace qv
