// Per-tick particles, screen effects and lightning bolts.
#include "gameloop/particlesandeffects.h"

#include <algorithm>
#include <cmath>

#include "gamedata/mainvars.h"
#include "gamedata/numbers.h"
#include "gamedata/random.h"

namespace qv {

namespace {

// The edges a particle may enter by: those toward which nothing drifts in.
struct SpawnEdges {
  bool right = false, left = false, bottom = false, top = false;
  bool any() const { return right || left || bottom || top; }
};

// Particles enter against their drift: stepx -1 and stepy 2 allow the right and top edges.
SpawnEdges spawnedges(const Rparticlesetup& p) {
  return {p.stepx < 0, p.stepx > 0, p.stepy < 0, p.stepy > 0};
}

// An out-of-range type gives size 0 by 0.
TPoint particletypesize(int objtype) {
  if (!mv.gameobjs.valid(objtype)) return {};
  return {mv.gameobjs[objtype].width, mv.gameobjs[objtype].height};
}

// Edges are drawn with weights 3, 3, 5 and 5 out of 16, and draws are repeated until an allowed
// edge comes up. With only right and top allowed, the odds are 3/8 and 5/8. At least one edge must
// be allowed, which spawnparticles checks, or the loop never ends.
void spawnparticle(SpawnEdges edges) {
  const Rparticlesetup& setup = mv.particlesetup;
  // 0..2 right, 3..5 left, 6..10 bottom, 11..15 top
  int edge = 0;
  for (;;) {
    const int r = randomint(16);
    edge = r <= 2 ? 0 : r <= 5 ? 1 : r <= 10 ? 2 : 3;
    if ((edge == 0 && edges.right) || (edge == 1 && edges.left) || (edge == 2 && edges.bottom) ||
        (edge == 3 && edges.top))
      break;
  }
  int& slot = mv.particleslot;
  // Slots run 1..500 as a ring. An out-of-range slot restarts at 1; after each spawn the slot
  // moves on, from 500 back to 1, so the oldest particle is overwritten.
  if (slot < 1 || slot > 500) slot = 1;
  Rparticle& part = mv.particles[slot];
  part.anisteps.fill(1);
  part.anipositions.fill(1);
  part.objtype = setup.objtype;
  part.state = 1 + randomint(setup.framecount);
  // With spread 50, randomint(101) - 50 yields a speed factor from -0.50 to 0.50.
  part.speed = (randomint(2 * setup.spread + 1) - setup.spread) / 100.0;
  part.angle = (360 - setup.angle) * mv.degtorad;
  // Age 6 holds off the off-screen test for six passes; the mask test still applies.
  part.age = 6;
  part.active = true;
  const TPoint size = particletypesize(setup.objtype);
  const int w = size.x, h = size.y;
  switch (edge) {
    case 0:
    case 1:
      // A particle starts just outside its edge, centred half its size beyond it. The other
      // coordinate is random over the screen plus one particle size, so y spans -h/2 to
      // screenheight + h/2.
      part.x = edge == 0 ? w / 2 + mv.screenwidth : -(w / 2);
      part.y = randomint(h + mv.screenheight) - h / 2;
      break;
    default:
      part.x = randomint(w + mv.screenwidth) - w / 2;
      part.y = edge == 2 ? h / 2 + mv.screenheight : -(h / 2);
      break;
  }
  slot = slot % 500 + 1;
}

void spawnparticles() {
  Rparticlesetup& setup = mv.particlesetup;
  if (!setup.active) return;
  const SpawnEdges edges = spawnedges(setup);
  ++setup.spawncount;
  // With no drift there is no edge to come in by: nothing spawns.
  if (!edges.any()) return;
  int count = 0;
  // An interval below 1 spawns two particles every pass. Interval 3 counts 1, 2, 3, spawns one
  // particle and resets the count to 0.
  if (setup.interval < 1) {
    count = 2;
  } else if (setup.spawncount >= setup.interval) {
    count = 1;
    setup.spawncount = 0;
  }
  for (int k = 0; k < count; ++k) spawnparticle(edges);
}

// Moves 0.2 per pass and snaps when within 0.2: 1.0 toward 0.5 goes 0.8, 0.6, then 0.5.
double toward(double current, double target) {
  if (std::abs(target - current) <= 0.2) return target;
  return current < target ? current + 0.2 : current - 0.2;
}

// How far the shown room's view will scroll this tick, on one axis.
int scrollamount(int position, int target) {
  const int step = std::max(mv.scrollstep, 1);
  if (position < target) return -std::min(step, target - position);
  if (position > target) return std::min(step, position - target);
  return 0;
}

void moveparticles() {
  const Rparticlesetup& setup = mv.particlesetup;
  int dx = 0, dy = 0;
  if (mv.rooms.valid(mv.currentroom)) {
    const Rroom& room = mv.rooms[mv.currentroom];
    if (room.position.x >= 0) {
      dx = scrollamount(room.position.x, room.sollpos.x);
      dy = scrollamount(room.position.y, room.sollpos.y);
    }
  }
  constexpr double fullturn = 6.283185307179586;
  for (Rparticle& part : mv.particles) {
    if (!part.active) continue;
    // Drift scales by 1 + speed: stepx 2 with speed 0.3 moves 2.6, plus the scroll shift.
    part.x += setup.stepx * part.speed + setup.stepx + dx;
    part.y += setup.stepy * part.speed + setup.stepy + dy;
    // Rotation is rounded to whole degrees before turning into radians; one correction keeps the
    // angle within 0..2π.
    part.angle += roundhalfeven(setup.rotation * part.speed + setup.rotation) * mv.degtorad;
    if (part.angle < 0) part.angle += fullturn;
    else if (part.angle > fullturn) part.angle -= fullturn;
  }
}

bool maskedout(const Rparticle& part, TPoint size) {
  if (!mv.roomfxbitmap || !mv.rooms.valid(mv.currentroom)) return false;
  const Rroom& room = mv.rooms[mv.currentroom];
  // The particle's centre in room coordinates. A set pixel of the effect mask removes the
  // particle; points outside the mask never do.
  const double cx = roundhalfeven(size.x / 2.0 + part.x) + room.position.x;
  const double cy = roundhalfeven(size.y / 2.0 + part.y) + room.position.y;
  const RBitmap& mask = mv.fxbitmap;
  if (cx < 0 || cy < 0 || cx >= mask.width || cy >= mask.height) return false;
  const std::size_t at = static_cast<std::size_t>(cy) * mask.width + static_cast<std::size_t>(cx);
  return at < mask.pixels.size() && mask.pixels[at];
}

void removeparticles() {
  for (Rparticle& part : mv.particles) {
    if (!part.active) continue;
    const TPoint size = particletypesize(part.objtype);
    if (part.age > 0) {
      --part.age;
    } else if (part.x > mv.screenwidth + 255 || part.y > mv.screenheight + 255 ||
               part.x + size.x < -200 || part.y + size.y < -200) {
      part.active = false;
      continue;
    }
    if (maskedout(part, size)) part.active = false;
  }
}

void particlepass() {
  spawnparticles();
  Rparticlesetup& setup = mv.particlesetup;
  setup.stepx = toward(setup.stepx, setup.targetstepx);
  setup.stepy = toward(setup.stepy, setup.targetstepy);
  moveparticles();
  removeparticles();
}

}  // namespace

// The loop runs one pass per pre-run tick, so a pre-run of 100 makes 100 passes, while 0 or 1
// makes one.
void particlesstep() {
  // A pre-run simulates its ticks at once so that the screen starts filled.
  do {
    particlepass();
    if (mv.particleprerun > 0) --mv.particleprerun;
  } while (mv.particleprerun > 0);
}

}  // namespace qv
