// The mirror animation table, the talking variants and the fallbacks for
// animations a character type has no images for.
#include "gameloop/mirroranimation.h"

#include <utility>

#include "gamedata/mainvars.h"

namespace qv {

namespace {

// anim -> {with useleft, without}; every number not listed maps to 2.
constexpr std::pair<int, std::pair<int, int>> mirrored[] = {
    {1, {2, 2}},    {2, {1, 1}},  {3, {33, 3}}, {4, {5, 5}},    {5, {4, 4}},    {6, {34, 6}},
    {7, {8, 8}},    {8, {7, 7}},  {9, {35, 9}}, {10, {11, 11}}, {11, {10, 10}}, {12, {36, 12}},
    {16, {16, 16}}, {33, {3, 2}}, {34, {6, 2}}, {35, {9, 2}},   {36, {12, 2}},
};

// The talking views of the standing and walking ones.
constexpr std::pair<int, int> talking[] = {{1, 7}, {2, 8}, {4, 10}, {5, 11}};
// Talking views a character type may lack, and what is shown instead, tested
// in this order.
constexpr std::pair<int, int> withoutimages[] = {{7, 1}, {8, 2}, {10, 1}, {11, 2}};

bool hasimage(int chartype, int anim) {
  const MainVars& c = mv;
  if (!c.characters.valid(chartype)) return false;
  const auto& frames = c.characters[chartype].frame.get();
  if (!frames.valid(anim)) return false;
  const Rframe& first = frames[anim][1];
  return !first.image1.empty() || !first.image2.empty();
}

}  // namespace

int charanimslot(int anim, int chartype, int talk) {
  const MainVars& c = mv;
  const bool useleft = c.characters.valid(chartype) && c.characters[chartype].useleft;
  int m = 2;
  for (const auto& [from, to] : mirrored)
    if (from == anim) m = useleft ? to.first : to.second;

  if (talk > 0) {
    for (const auto& [from, to] : talking)
      if (m == from) {
        m = to;
        break;
      }
  }
  for (const auto& [from, to] : withoutimages)
    if (m == from && !hasimage(chartype, from)) m = to;
  return m;
}

}  // namespace qv
