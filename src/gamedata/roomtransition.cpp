#include "gamedata/roomtransition.h"

#include <array>
#include <cstddef>

namespace qv {

namespace {

using P = TransitionPattern;

// The plain styles start the fade-in below 0: the screen stays covered for some
// ticks before the room shows.
constexpr int coveredstart = -130;
constexpr int crossfadestart = -10;

constexpr std::array<TransitionStyle, 8> styles = {{
    // name        pattern       in  out  roomload  end  start         crossfades
    {"direct",    P::none,        0,  0,  0,        0,   coveredstart,   false},
    {"fadeblack", P::fadeblack,  11, 11, 11,        1,   coveredstart,   false},
    {"rectangle", P::rectangle,  11, 11, 11,        1,   coveredstart,   false},
    {"circle",    P::circle,      7,  7,  7,        1,   coveredstart,   false},
    {"shutters",  P::shutters,    3,  3,  3,        90,  90,             false},
    {"clock",     P::clock,       7,  7,  7,        1,   coveredstart,   false},
    {"blend",     P::none,        8,  5, 50,        0,   crossfadestart, true},
    {"blendslow", P::none,        3,  5, 50,        0,   crossfadestart, true},
}};

// A number above the named styles still cross-fades, but shows and empties at once.
constexpr TransitionStyle unnamedcrossfade = {"", P::none, 0, 0, 0, 0, crossfadestart, true};

}  // namespace

const TransitionStyle& transitionstyle(int style) {
  if (style < 0) return styles[directstyle];
  if (style >= static_cast<int>(styles.size())) return unnamedcrossfade;
  return styles[static_cast<std::size_t>(style)];
}

std::optional<int> transitionstylenamed(std::string_view text) {
  for (std::size_t i = 0; i < styles.size(); ++i)
    if (text == styles[i].name) return static_cast<int>(i);
  if (text.size() == 1 && text[0] >= '0' && text[0] <= '7') return text[0] - '0';
  return std::nullopt;
}

bool firstfadeintick(int style, int fadevalue) {
  return fadevalue == coveredstart || fadevalue == transitionstyle(style).startvalue;
}

}  // namespace qv
