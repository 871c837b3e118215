// Per-tick room view: lights and alphas, view slide and shake, object movement, the room
// transition, scrolling, camera and character images.
#include "gameloop/roomview.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "gamedata/characterimages.h"
#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/numbers.h"
#include "gamedata/random.h"
#include "gamedata/roomtransition.h"
#include "gamedata/savegames.h"
#include "gamedata/scriptblocks.h"
#include "gamedata/soundextract.h"
#include "gamedata/textfields.h"
#include "platform/audio.h"
#include "platform/imagelist.h"
#include "script/commandexecutor.h"
#include "script/commands.h"
#include "script/eventblocks.h"
#include "script/roomimages.h"

namespace qv {

namespace {

// The per-tick step by which lights and object alphas approach their targets.
constexpr int lightstep = 7;
constexpr int charslots = 127;  // the room characters these steps walk
// focuschar holds this quoted text, quotes included, when no character has the focus, and hasfocus
// compares against it.
constexpr const char* nofocus = "\"none\"";

// Values from scripts and saves may be any integer: the distance is taken wide.
template <class T>
void fadetoward(T& value, int target, int step) {
  // The value is widened before subtracting. A gap exactly equal to step still moves by step and
  // so lands on the target. Example: 10 toward 20 with step 7 gives 17, then the gap of 3 is below
  // 7 and it snaps to 20.
  const long long v = value;
  if (std::llabs(target - v) < step)
    value = static_cast<T>(target);
  else
    value = static_cast<T>(v + (target > v ? step : -step));
}

template <class A, class B>
void fadelights(A& ist, const B& soll) {
  for (int k = 1; k <= 3; ++k) fadetoward(ist[k], soll[k], lightstep);
}

// Clamped so that a roomcount or maxobj from data cannot walk past the room and object tables.
int lastroom() { return std::clamp(mv.roomcount, 0, maxrooms); }

int lastobj(const Rroom& room) { return std::clamp(room.maxobj, 0, maxroomobjs); }

// The placed objects 1..maxobj with an instance name of every named room.
template <class F>
void eachplacedobject(F&& f) {
  for (int r = 1; r <= lastroom(); ++r) {
    Rroom& room = mv.rooms[r];
    if (room.name.empty() || !room.objekt.allocated()) continue;
    for (int o = 1; o <= lastobj(room); ++o) {
      Rroomobj& obj = room.objekt[o];
      if (!obj.instance.empty()) f(obj);
    }
  }
}

// Null while no room is shown, as after leaveroom sets currentroom to -1.
Rroom* shownroom() { return mv.rooms.valid(mv.currentroom) ? &mv.rooms[mv.currentroom] : nullptr; }

bool hasfocus() { return mv.focuschar != nofocus; }

// Both coordinates move toward the target by step, landing on it when closer.
void scrolltoward(TPoint& pos, const TPoint& target, int step) {
  fadetoward(pos.x, target.x, step);
  fadetoward(pos.y, target.y, step);
}

// Setting id to -1 afterwards makes a second release of the same slot skip the imagelist removal.
void releaseimage(Rimg& img) {
  img.name.clear();
  if (img.id != -1) imagelist().remove(img.id);
  img.id = -1;
}

// Only stored slots are visited, and only those holding a live image whose name starts with
// prefix.
void releaseimages(std::string_view prefix) {
  for (long i = mv.imagetable.nextstored(mv.imagetable.lo); i <= mv.imagetable.hi;
       i = mv.imagetable.nextstored(i + 1)) {
    Rimg& img = mv.imagetable[i];
    if (img.id != -1 && std::string_view(img.name).starts_with(prefix)) releaseimage(img);
  }
}

template <class Frames>
void forgetimagenumbers(Frames& frames) {
  // -99 is written into both image numbers of every frame; a table that is not allocated is left
  // alone.
  if (!frames.allocated()) return;
  for (auto& row : frames.edit())
    for (Rframe& f : row) f.image1num = f.image2num = -99;
}

// ---- Fade-in and fade-out --------------------------------------------------

// The loop blocks of the entered room replace those of the one before.
void startloop(int which, const StringList& script) {
  // Any value of which other than 1 selects the loop2 list and cursor. bracepositions gets an
  // empty string when the list is empty.
  StringList& list = which == 1 ? mv.loop1list : mv.loop2list;
  list.clear();
  getevent(script, which == 1 ? "loop1" : "loop2", false, "on");
  bracepositions(which, list.empty() ? std::string() : list.front());
  rewindcursor(which == 1 ? loop1source.cursor : loop2source.cursor);
}

void enterroom() {
  if (const Rroom* room = shownroom()) {
    getevent(room->skript, "enter", false, "on");
    startloop(1, room->skript);
    startloop(2, room->skript);
  } else {
    mv.loop1list.clear();
    mv.loop2list.clear();
  }
  // Both loop waits go to 0 even without a shown room, undoing the 9999 that leaveroom set.
  mv.waitloop1 = 0;
  mv.waitloop2 = 0;
}

void fadein() {
  // The enter event and the loop blocks start only on the tick firstfadeintick reports. The state
  // turns voll one tick after fadevalue reaches 255: with a step of 100 from 0 it goes 100, 200,
  // 255, then voll on the fourth tick.
  if (firstfadeintick(mv.transitionstyle, mv.fadevalue)) enterroom();
  const TransitionStyle& style = transitionstyle(mv.transitionstyle);
  // A style without steps shows the room at once, so that it is never left half shown.
  if (style.fadeinstep == 0 || mv.fadevalue >= 255)
    mv.fadestate = FadeState::voll;
  else
    mv.fadevalue = std::min(mv.fadevalue + style.fadeinstep, 255);
  // A saved style of -1 means none. Otherwise it is restored once the room is fully shown.
  if (mv.fadestate == FadeState::voll && mv.oldtransitionstyle != -1) {
    mv.transitionstyle = mv.oldtransitionstyle;
    mv.oldtransitionstyle = -1;
  }
}

// One fade-out tick; true once the screen is empty.
bool fadeout() {
  const TransitionStyle& style = transitionstyle(mv.transitionstyle);
  // The check comes before the step, so the tick after fadevalue reaches fadeoutend reports empty.
  // Example: 255 with step 60 and end 0 goes 195, 135, 75, 15, 0, then true on the sixth tick.
  if (style.fadeoutstep == 0 || mv.fadevalue <= style.fadeoutend) return true;
  const bool roomload = lowercase(mv.pendingaction).starts_with("loadroom");
  mv.fadevalue = std::max(mv.fadevalue - (roomload ? style.roomloadstep : style.fadeoutstep), 0);
  return false;
}

void stopspeech() {
  for (int s = 1; s <= 20; ++s) {
    if (mv.speechstreams[s] != 0) audio::channelstop(mv.speechstreams[s]);
  }
}

void leaveroom() {
  // The exit event and the object frame reset below both need shownroom, so they come before
  // currentroom is set to -1.
  if (const Rroom* room = shownroom()) getevent(room->skript, "exit", false, "on");
  // Speech of all 127 slots is cleared, not only that of characters in the room.
  for (int i = 1; i <= charslots; ++i) {
    mv.roomchars[i].speaktime = 0;
    mv.roomchars[i].speaktext.clear();
  }
  stopspeech();
  // Both loop waits are held at 9999 until enterroom resets them.
  mv.waitloop1 = 9999;
  mv.waitloop2 = 9999;
  releaseimages("roo");
  if (Rroom* room = shownroom(); room && room->objekt.allocated()) {
    for (int o = 1; o <= lastobj(*room); ++o) {
      const Rroomobj& obj = room->objekt[o];
      if (!obj.instance.empty() && mv.gameobjs.valid(obj.sourcenum))
        forgetimagenumbers(mv.gameobjs[obj.sourcenum].frame);
    }
  }
  mv.lastmousetarget = "none";
  mv.hovertarget = "jaaaaaaa";  // names no target: the next pointer move sees a change
  mv.currentroom = -1;
  mv.infotext.clear();
  // Across every named room, a pending instance state replaces the object's state and then reads
  // -1 again.
  eachplacedobject([](Rroomobj& obj) {
    if (obj.inst_zustand == -1) return;
    obj.zustand = obj.inst_zustand;
    obj.inst_zustand = -1;
  });
  // The quoted "loadgame" action is cleared and replaced by the commands loadgame(-1) returns. Any
  // other action sets transitioncount to 5; transitioncountdown then counts 4, 3, 2, 1 and runs
  // the action at 1.
  if (mv.pendingaction == "\"loadgame\"") {
    mv.pendingaction.clear();
    for (const std::string& s : loadgame(-1)) docommand(s);
  } else if (!mv.pendingaction.empty()) {
    mv.transitioncount = 5;
  }
}

// ---- Character images --------------------------------------------------------

std::string charcategory(int slot) { return "cha" + inttostr(slot); }

bool inshownroom(const Rroomchar& rc) {
  const Rroom* room = shownroom();
  // Without a shown room no character counts as present.
  return room != nullptr && rc.iswhere == room->name;
}

int loadedindex(const std::string& instance) {
  const auto it = std::find(mv.loadedchars.begin(), mv.loadedchars.end(), instance);
  return it == mv.loadedchars.end() ? -1 : static_cast<int>(it - mv.loadedchars.begin());
}

// The state text of a loaded character; lists that a save left uneven are evened out.
std::string& loadedstate(int index) {
  const std::size_t n = mv.loadedchars.size();
  if (mv.loadedcharstates.size() < n) mv.loadedcharstates.resize(n, "0");
  if (mv.loadedcharsources.size() < n) mv.loadedcharsources.resize(n);
  return mv.loadedcharstates[static_cast<std::size_t>(index)];
}

const Rcharacter* chartype(const Rroomchar& rc) {
  return mv.characters.valid(rc.sourcenum) ? &mv.characters[rc.sourcenum] : nullptr;
}

// Called after this character's entry is erased, so a match means another loaded character still
// uses the type.
bool typeloadedelsewhere(const std::string& type) {
  return std::find(mv.loadedcharsources.begin(), mv.loadedcharsources.end(), type) !=
         mv.loadedcharsources.end();
}

void releasecharacter(int slot, int index) {
  const auto at = [index](StringList& list) {
    // Each list loses the entry only where index is in range, so uneven lists from a save do not
    // throw.
    if (static_cast<std::size_t>(index) < list.size()) list.erase(list.begin() + index);
  };
  at(mv.loadedchars);
  at(mv.loadedcharstates);
  at(mv.loadedcharsources);
  Rcharacter* type = mv.characters.valid(mv.roomchars[slot].sourcenum)
                         ? &mv.characters[mv.roomchars[slot].sourcenum]
                         : nullptr;
  // Images are kept while the type is invalid or another loaded character shares it. The "_" after
  // the slot number keeps slot 1's prefix "cha1_" from matching slot 12's "cha12_".
  if (type == nullptr || typeloadedelsewhere(type->name)) return;
  releaseimages(charcategory(slot) + "_");
  forgetimagenumbers(type->frame);
}

void characterimagesof(int slot) {
  const Rroomchar& rc = mv.roomchars[slot];
  const int index = loadedindex(rc.instance);
  // Present characters get their images loaded, or their state reset to "0" if already loaded.
  // Absent ones move from "0" to "1", are released at "2", and are never released when their type
  // has memres set.
  if (inshownroom(rc)) {
    if (index == -1)
      loadcharimages(slot);
    else
      loadedstate(index) = "0";
    return;
  }
  const Rcharacter* type = chartype(rc);
  if (index == -1 || (type != nullptr && type->memres)) return;
  std::string& state = loadedstate(index);
  if (state == "2")
    releasecharacter(slot, index);
  else if (state == "0")
    state = "1";
}

}  // namespace

void lightandalphafades() {
  for (int i = 1; i <= charslots; ++i) {
    Rroomchar& rc = mv.roomchars[i];
    if (!rc.instance.empty()) fadelights(rc.lightist, rc.lightsoll);
  }
  // The room's lights only fade while the screen is not empty and a room is shown.
  if (mv.fadestate != FadeState::leer) {
    if (Rroom* room = shownroom()) fadelights(room->lightist, room->light);
  }
  eachplacedobject([](Rroomobj& obj) { fadelights(obj.lightist, obj.lightsoll); });
  eachplacedobject([](Rroomobj& obj) { fadetoward(obj.alphaist, obj.alphasoll, lightstep); });
}

void viewslide() {
  // Toward 0 without passing it: a value that is no multiple of 12 would
  // otherwise swing around 0 for ever.
  fadetoward(mv.slide.x, 0, 12);
  fadetoward(mv.slide.y, 0, 12);
  // The offset is the slide scaled by screen size over 250. Example: width 1000 with slide.x 30
  // steps to 18, giving an offset of 72.
  mv.slideoffset = {roundtoint(mv.screenwidth / 250.0 * mv.slide.x),
                    roundtoint(mv.screenheight / 250.0 * mv.slide.y)};
}

void screenshake() {
  const int r = randomint(3);
  // A draw of 0 flips only x, 1 flips only y, and any other value flips both.
  if (r != 1) mv.shakex = -mv.shakex;
  if (r != 0) mv.shakey = -mv.shakey;
  // While jiggletime is below jigglestrength, both offsets take jiggletime as their size and keep
  // their sign.
  if (mv.jiggletime < mv.jigglestrength) {
    mv.shakex = mv.shakex < 0 ? -mv.jiggletime : mv.jiggletime;
    mv.shakey = mv.shakey < 0 ? -mv.jiggletime : mv.jiggletime;
  }
}

void roomobjectmovement() {
  eachplacedobject([](Rroomobj& obj) {
    const auto axis = [&obj](float& pos, int target, float share) {
      if (pos == static_cast<float>(target)) return;
      const double d = target - static_cast<double>(pos);
      // r is the distance left after moving movespeed times share. Example: 0 toward 10 at speed 4
      // and share 1 goes to 4, then 8, then r is -2 and it snaps to 10.
      const double r = std::abs(d) - obj.movespeed * share;
      if (r < 1)
        pos = static_cast<float>(target);
      else
        pos = static_cast<float>(d < 0 ? target + r : target - r);
    };
    axis(obj.position.x, obj.sollpos.x, obj.speedxy.x);
    axis(obj.position.y, obj.sollpos.y, obj.speedxy.y);
  });
}

void followcontrolledcharacter() {
  if (mv.cutmode.incutscene || !hasfocus()) return;
  // Only while the room is fully shown or empty, so a transition already running is not restarted.
  if (mv.fadestate != FadeState::voll && mv.fadestate != FadeState::leer) return;
  const int slot = roomcharslot(mv.focuschar, charslots);
  if (slot == -1) return;
  const std::string& where = mv.roomchars[slot].iswhere;
  const Rroom* room = shownroom();
  if (room != nullptr && room->name == where) return;
  const int target = roomnamed(where);
  // Rooms are looked up by the character's iswhere name; an unknown name (-1) loads nothing.
  if (target != -1) runcommand(cmd_loadroom, "loadroom", {mv.rooms[target].name});
}

void roomtransition() {
  if (mv.fadestate == FadeState::fadein) {
    fadein();
  } else if (mv.fadestate == FadeState::fadeout && fadeout()) {
    mv.fadestate = FadeState::leer;
    leaveroom();
  }
}

void roomscrolling() {
  if (mv.fadestate == FadeState::leer || mv.fadestate == FadeState::fadeout) return;
  if (mv.cutmode.incutscene && mv.cutmode.jumpover) {
    // A negative x makes the scroll below jump straight to sollpos instead of scrolling there.
    if (Rroom* room = shownroom()) room->position.x = -1;
  }
  // A step below 1 would never arrive, or would run away from the target.
  const int step = std::max(mv.scrollstep, 1);
  const auto scroll = [step](int r) {
    if (!mv.rooms.valid(r)) return;
    Rroom& room = mv.rooms[r];
    // Negative x means jump to the target position at once.
    if (room.position.x < 0) room.position = room.sollpos;
    scrolltoward(room.position, room.sollpos, step);
  };
  scroll(mv.currentroom);
  if (mv.subroomopen) scroll(mv.subroomindex);
  if (mv.taskbarshown) scroll(mv.taskbarroom);
  if (!mv.anyroomname.empty()) scroll(mv.anyroom);
}

void camerafollow() {
  if (mv.cutmode.incutscene || !hasfocus()) return;
  Rroom* room = shownroom();
  if (room == nullptr) return;
  const int slot = roomcharslot(mv.focuschar, charslots);
  if (mv.scrollfollow && slot != -1) {
    const Rroomchar& rc = mv.roomchars[slot];
    // The target centres the focus character's walk point and lifts the view by 4 cells. Example:
    // width 800 in a 1000-wide room with the character at x 900 gives 500, clamped to 200. A room
    // smaller than the screen clamps to 0.
    int x = roundtoint(static_cast<double>(rc.position.x) - rc.walkpixel.x) - mv.screenwidth / 2;
    int y = roundtoint(static_cast<double>(rc.position.y) - rc.walkpixel.y) -
            mv.screenheight / 2 - 4 * mv.cellsize;
    if (x + mv.screenwidth > room->width) x = room->width - mv.screenwidth;
    if (y + mv.screenheight > room->height) y = room->height - mv.screenheight;
    room->sollpos = {std::max(x, 0), std::max(y, 0)};
  }
  // The view does not scroll while the room fades in.
  if (mv.fadestate == FadeState::fadein) room->position = room->sollpos;
}

void characterimages() {
  // While the screen is empty, no character's loaded state moves on.
  if (mv.fadestate == FadeState::leer) return;
  for (int i = 1; i <= charslots; ++i) {
    if (!mv.roomchars[i].instance.empty()) characterimagesof(i);
  }
}

}  // namespace qv
