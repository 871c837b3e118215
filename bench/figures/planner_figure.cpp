// Planning one walk on a full 192 x 96 walk map against a breadth-first flood
// of the same map from the same start, in four hard rooms (see plannermaps.h):
// one line per room and the worst of them as `planner`.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "figure.h"
#include "gameloop/pathfinding.h"
#include "plannermaps.h"

namespace {

using qv::mv;

// A plain 4-connected flood: a grid of distances read from the room's walk
// map, then a queue from the start. Returns the cells reached.
int flood(qv::TPoint start) {
  constexpr int w = qv::walkmapwidth, h = qv::walkmapheight;
  static std::vector<int> dist(w * h);
  static std::vector<int> queue(w * h);
  const qv::MainVars& c = mv;
  const qv::Rwalkmap& map = c.rooms[1].walkmap.get();
  for (int x = 1; x <= w; ++x)
    for (int y = 1; y <= h; ++y) dist[(y - 1) * w + (x - 1)] = map[x][y].blocked ? -2 : -1;
  int head = 0, tail = 0;
  const int s = (start.y - 1) * w + (start.x - 1);
  dist[s] = 0;
  queue[tail++] = s;
  while (head < tail) {
    const int i = queue[head++];
    const int x = i % w, y = i / w;
    auto visit = [&](int j) {
      if (dist[j] == -1) {
        dist[j] = dist[i] + 1;
        queue[tail++] = j;
      }
    };
    if (x > 0) visit(i - 1);
    if (x < w - 1) visit(i + 1);
    if (y > 0) visit(i - w);
    if (y < h - 1) visit(i + w);
  }
  return tail;
}

}  // namespace

int main() {
  double worst = 0;
  volatile int sink = 0;
  for (const auto& room : qv::plannermaps::cases()) {
    qv::plannermaps::emptyhall();
    room.build();
    const double r = qv::figure::ratio(
        301, [&] { qv::findpath(1, room.start.x, room.start.y, 1, room.target.x, room.target.y); },
        [&] { sink = sink + flood(room.start); });
    qv::figure::print(std::string("planner.") + room.name, r, 2);
    worst = std::max(worst, r);
  }
  qv::figure::print("planner", worst, 2);
  return 0;
}
