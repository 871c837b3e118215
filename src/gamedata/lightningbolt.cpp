// Lightning bolt vertices.
#include "gamedata/lightningbolt.h"

#include "gamedata/random.h"

namespace qv {

// Keeps placeboltvertices from writing past the vertices that points holds.
bool boltsegmentsvalid(const Rlightning& bolt) {
  return bolt.segments >= 1 && bolt.segments <= static_cast<int>(bolt.points.count);
}

void placeboltvertices(Rlightning& bolt) {
  if (!boltsegmentsvalid(bolt)) return;
  // With 4 segments step is 0.2, so vertex 2 sits near t = 0.4, shifted by (randomint(100) - 50) /
  // 100 of a step; vertex 0 is never written here.
  const double step = 1.0 / (bolt.segments + 1);
  const double dx = bolt.endx - bolt.startx, dy = bolt.endy - bolt.starty;
  const double half = bolt.spread / 2.0;
  for (int i = 1; i <= bolt.segments; ++i) {
    const double t = i * step + (randomint(100) - 50) / 100.0 * step;
    const double x = bolt.startx + dx * t + randomint(bolt.spread) - half;
    const double y = bolt.starty + dy * t + randomint(bolt.spread) - half;
    bolt.points[i] = {static_cast<float>(x), static_cast<float>(y)};
  }
}

}  // namespace qv
