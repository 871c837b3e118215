// Particle commands: the room's one particle system, its layer, start and stop.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/numbers.h"
#include "script/commandcontext.h"
#include "script/commands.h"
#include "script/roomimages.h"

namespace qv {

namespace {

constexpr int noparticlesystem = -1;  // drift speed of a system not set up

// Evaluates the field against the current value, so a relative form such as "+1" changes that
// value and a plain number replaces it.
int numberfrom(double current, const std::string& expr) {
  return strtoint(evaluatefrom(current, expr));
}

// Registers the images of every frame of the type under "par"; returns how many
// states have an image in their first frame.
int loadparticleimages(int objtype) {
  Robj& type = mv.gameobjs[objtype];
  // A type with no frame table registers nothing and counts 0 usable states.
  if (!type.frame.allocated()) return 0;
  std::vector<std::string> names;
  int usable = 0;
  for (const auto& state : type.frame.get()) {
    // A state counts once, and only by its first frame; images in later frames are still
    // registered.
    if (!state[1].image1.empty() || !state[1].image2.empty()) ++usable;
    for (const Rframe& f : state) {
      if (!f.image1.empty()) names.push_back(f.image1);
      if (!f.image2.empty()) names.push_back(f.image2);
    }
  }
  registerimages(names, "par");
  return usable;
}

}  // namespace

void cmd_setparticles(const Command& c) {
  Rparticlesetup& p = mv.particlesetup;
  const int objtype = objindex(c.name(1));
  // Read before amount is overwritten, so only the first setup after none starts the drift at full
  // target speed; later setups leave stepx and stepy as they are.
  const bool first = p.amount == noparticlesystem;
  p.objtype = objtype;
  p.amount = std::max(numberfrom(p.amount, c.field(2)), 1);
  // The interval is handled as a rate of 151 minus it: interval 51 gives rate 100, a field of
  // "+10" makes it 110, and interval becomes 41.
  const int rate = std::clamp(numberfrom(151 - p.interval, c.field(3)), 1, 151);
  p.interval = 151 - rate;
  p.angle = numberfrom(p.angle, c.field(4));
  if (p.angle < 0) p.angle = 1;
  p.rotation = numberfrom(p.rotation, c.field(5));
  p.spread = numberfrom(p.spread, c.field(6));
  p.spawncount = 0;
  p.framecount = 0;
  // An unknown object type still stores the other fields, but marks the system as not set up and
  // stops it.
  if (objtype == -1) {
    p.amount = noparticlesystem;
    p.active = false;
    return;
  }
  p.framecount = loadparticleimages(objtype);
  const double radians = p.angle * M_PI / 180.0;
  p.targetstepx = std::sin(radians) * p.amount;
  // The cosine of 90 or 270 degrees is not exactly 0 in floating point, so the y step is forced to
  // 0 there.
  p.targetstepy = (p.angle == 90 || p.angle == 270) ? 0.0 : std::cos(radians) * p.amount;
  if (first) {
    p.stepx = p.targetstepx;
    p.stepy = p.targetstepy;
  }
}

void cmd_particleview(const Command& c) {
  static const std::pair<const char*, const char*> layers[] = {
      {"front", "1"}, {"behindfront", "2"}, {"behindmiddle", "3"}, {"back", "4"}};
  std::string view = c.wholename();
  for (const auto& [word, digit] : layers)
    if (view == word) view = digit;
  // An unknown word, or any number with more than one digit, leaves the layer unchanged.
  if (view.size() > 1) return;
  mv.particlesetup.view = strtoint(view);
}

void cmd_startparticles(const Command& c) {
  if (mv.particlesetup.amount == noparticlesystem) return;
  mv.particlesetup.active = true;
  if (c.wholename() == "fast") mv.particleprerun = 500;
}

void cmd_stopparticles(const Command& c) {
  mv.particlesetup.active = false;
  // Without "fast", particles already out stay active, and only new ones stop.
  if (c.wholename() != "fast") return;
  for (Rparticle& part : mv.particles) part.active = false;
}

}  // namespace qv
