// game.004: the texts of the game's own language and of the further languages.
#include "gamedata/langlists.h"
#include "gamedata/memberreader.h"
#include "gamedata/memberreaders.h"
#include "gamedata/mainvars.h"
#include "gamedata/textfields.h"

namespace qv {

namespace {

// Nine sections into l; returns the closing line of the ninth, or nullptr when
// the member ended. Ending inside the first eight sections keeps what was read.
const std::string* readlanguage(MemberReader& r, RLang& l, int k) {
  for (int i = 0; i < 9; ++i) {
    StringList& list = l.*langlists[i].list;
    list.clear();
    for (;;) {
      const std::string* line = r.nextifany();
      if (!line) {
        if (i < 8)
          r.warn(std::string("the member ends inside the ") + langlists[i].name + " texts of language " +
                 std::to_string(k));
        return nullptr;
      }
      if (startswith(*line, "*/*")) {
        if (i == 8) return line;
        break;
      }
      list.push_back(*line);
    }
  }
  return nullptr;
}

}  // namespace

void readlanguages(const StringList& lines) {
  MemberReader r("game.004", lines);
  if (r.atend()) return;
  r.skip(1);
  const std::string* closing = readlanguage(r, mv.originlang, 0);
  for (int k = 1; closing && !r.atend(); ++k) {
    if (k > maxlangs) {
      r.warn("more than " + std::to_string(maxlangs) + " languages; the rest is dropped");
      return;
    }
    RLang& l = mv.langs[k];
    l.name = frompos(getfield(*closing, 1), 4, 9999);
    closing = readlanguage(r, l, k);
  }
}

void removenewmarks() {
  auto strip = [](RLang& l) {
    for (StringList* list : {&l.speech, &l.offspeech, &l.showinfo, &l.textout, &l.setstring, &l.row})
      for (std::string& s : *list)
        if (startswith(s, "*NEU*")) s = frompos(s, 6, 9999);
  };
  strip(mv.originlang);
  for (RLang& l : mv.langs)
    if (!l.name.empty()) strip(l);
}

}  // namespace qv
