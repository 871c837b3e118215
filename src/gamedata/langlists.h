// A language's lists by the names of their sections, in the order game.004
// holds them: the loader reads them in this order, langtext finds them by name.
#pragma once

#include "gamedata/records.h"

namespace qv {

struct RLangList {
  const char* name;
  StringList RLang::*list;
};

// The last, the commands, holds no texts for langtext.
inline constexpr RLangList langlists[9] = {
    {"speech", &RLang::speech},       {"voicespeech", &RLang::voicespeech},
    {"offspeech", &RLang::offspeech}, {"voiceoffspeech", &RLang::voiceoffspeech},
    {"showinfo", &RLang::showinfo},   {"textout", &RLang::textout},
    {"setstring", &RLang::setstring}, {"row", &RLang::row},
    {"kommandos", &RLang::kommandos}};

}  // namespace qv
