// The transition style table: lookups by number and by name, and the first fade-in tick.
#include "gamedata/roomtransition.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace qv {
namespace {

// Settings and saves may hold any number: below 0 is direct, above 7 cross-fades at once.
TEST(RoomTransition, NumbersOutsideTheNamedStyles) {
  // Every negative style returns the very entry of style 0, compared by address rather than by
  // value.
  for (int style : {-1, INT_MIN}) EXPECT_EQ(&transitionstyle(style), &transitionstyle(0)) << style;
  // Each field of the entry returned above 7 is checked: start value -10, no fade steps and no
  // pattern.
  for (int style : {8, 9, INT_MAX}) {
    const TransitionStyle& s = transitionstyle(style);
    EXPECT_TRUE(s.crossfades) << style;
    EXPECT_EQ(s.startvalue, -10) << style;
    EXPECT_EQ(s.fadeinstep, 0) << style;
    EXPECT_EQ(s.fadeoutstep, 0) << style;
    EXPECT_EQ(s.pattern, TransitionPattern::none) << style;
  }
  // Inside the named range only styles 6 and 7 cross-fade; styles 0 to 5 do not.
  for (int style = 0; style <= 7; ++style)
    EXPECT_EQ(transitionstyle(style).crossfades, style > 5) << style;
}

// Each style's own name and its single digit map back to it. Any other text gives nullopt,
// including digits past 7, negative numbers and text with a leading blank.
TEST(RoomTransition, NamesAndDigits) {
  for (int style = 0; style <= 7; ++style) {
    EXPECT_EQ(transitionstylenamed(transitionstyle(style).name), style);
    EXPECT_EQ(transitionstylenamed(std::to_string(style)), style);
  }
  for (const char* text : {"", "8", "12", "-1", "fade", "Blend", " blend"})
    EXPECT_EQ(transitionstylenamed(text), std::nullopt) << '"' << text << '"';
}

// Each case pairs a style with a fade value. Style 12 lies above 7, so it takes the entry whose
// start value is -10, and -10 counts as its first tick.
TEST(RoomTransition, FirstFadeInTick) {
  struct Case {
    int style, fadevalue;
    bool first;
  };
  const Case cases[] = {{0, -130, true}, {1, -130, true},  {4, 90, true},   {4, -130, true},
                        {6, -10, true},  {12, -10, true},  {7, -130, true}, {1, 90, false},
                        {3, -10, false}, {6, 90, false},   {4, -119, false}, {6, -2, false}};
  for (const Case& c : cases)
    EXPECT_EQ(firstfadeintick(c.style, c.fadevalue), c.first) << c.style << " " << c.fadevalue;
}

}  // namespace
}  // namespace qv
