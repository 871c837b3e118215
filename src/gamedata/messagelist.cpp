// The developer console's message list: the last 100 lines, program messages
// marked with "¦", and an optional copy of every line for headless runs.
#include "gamedata/messagelist.h"

#include <algorithm>
#include <utility>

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

void logengine(std::string_view text) {
  std::string line(1, enginemark);
  line += text;
  logline(line);
}

void setlogsink(std::function<void(const std::string&)> s) { sink() = std::move(s); }

}  // namespace qv
