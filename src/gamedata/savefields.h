// The fields of the save file's record lines, described once for the writer
// and the reader: each description lists a record's fields in file order with
// how each is written and read, and both directions walk the same list.
//
// Texts in save-file fields: a text that ";" or quotes would change is written
// so that the format's field reader still gets a usable value, and exactly in
// an extension line of hexadecimal bytes that only this player reads.
#pragma once

#include <climits>
#include <string>
#include <string_view>

#include "gamedata/mainvars.h"
#include "gamedata/numbers.h"
#include "gamedata/records.h"

namespace qv {

// The field as written on the record line: ";" as the macron byte, line ends as
// blanks, and outer quotes added when the text begins or ends with a blank or a
// quote (the field reader drops one quote at each end after trimming).
std::string savetext(std::string_view text);
// True when savetext does not give the text back exactly.
bool needsexacttext(std::string_view text);
std::string hextext(std::string_view text);
// Throws ConvertError for a field that is not hexadecimal bytes.
std::string unhextext(std::string_view hex);

// ---- What an empty or missing field means when it is read ----
namespace savefield {
struct Required {};  // a number field must be there
struct Keep {};      // an empty field changes nothing
template <class T>
struct Or {  // an empty field gives this value
  T value;
};
template <class F>
struct Else {  // an empty field gives what this computes
  F value;
};
template <class F>
Else(F) -> Else<F>;
struct Range {  // a number field that must lie in lo..hi
  int lo, hi;
  const char* what;
};
}  // namespace savefield

// ---- The record descriptions ----
// A visitor S has, each taking the field's value by reference:
//   integer(v[, miss])  decimal integer
//   flag(v[, miss])     boolean as -1 / 0
//   unsign(v)           unsigned 32-bit decimal
//   yesno(v)            "yes" / "no"; read true only for "yes"
//   real(v[, miss])     real in the shortest general form
//   rounded(v[, miss])  real written rounded to a whole number
//   digit(v, max)       a number 0..max, read as 0 when it is anything else
//   text(v)             text through savetext, exact in the extension line
//   name(v)             a name as it stands
//   constant(c)         a fixed field, written as c and not read
//   endline()           the record goes on on the next line
// The keys that find a record's target (its tag, names, slot) are not part of
// the descriptions.

// "b;" name: the value.
template <class S>
void booleanfields(S& s, RGamebool& b) {
  s.flag(b.checked);
}

// "i;": a variable (no key: it fills the first free slot).
template <class S>
void variablefields(S& s, Rgameint& v) {
  s.text(v.name);
  s.integer(v.wert);
  s.yesno(v.isstring);
  s.text(v.text);
  s.real(v.kommawert);
}

// "u;" script name: a function slot.
template <class S>
void functionfields(S& s, Rfunction& f) {
  s.integer(f.loopcount);
}

// "z;" n: text line n. An empty name reads as n, and a line without text as
// a free one (the reader sees to both).
template <class S>
void textlinefields(S& s, RTextline& t) {
  using namespace savefield;
  s.yesno(t.zeigen);
  s.text(t.realtext);
  s.text(t.showntext);
  s.rounded(t.pos.x);
  s.rounded(t.pos.y);
  s.integer(t.fontnum, Range{0, maxfonts, "font"});
  s.unsign(t.farbe);
  s.integer(t.binded, Or<int>{0});
  s.text(t.bindtext);
  s.integer(t.sollpos.x, Else{[&t] { return roundtoint(t.pos.x); }});
  s.integer(t.sollpos.y, Else{[&t] { return roundtoint(t.pos.y); }});
  s.yesno(t.goesdown);
  s.digit(t.align, 2);
  s.real(t.movespeed, Keep{});
  s.text(t.name);
}

// "m;" name: an item's state.
template <class S>
void itemfields(S& s, RItem& it) {
  s.integer(it.zustand);
}

// "r;" name: a room's view and light (of a room or any record with the same
// members); its walk-map line follows.
template <class S, class Room>
void roomfields(S& s, Room& r) {
  s.integer(r.position.x);
  s.integer(r.position.y);
  s.integer(r.sollpos.x);
  s.integer(r.sollpos.y);
  for (int k = 1; k <= 3; ++k) s.integer(r.light[k]);
  for (int k = 1; k <= 3; ++k) s.integer(r.lightist[k], savefield::Keep{});
}

// "o;" room ";" instance: a placed object; its ten queued states follow.
template <class S>
void objectfields(S& s, Rroomobj& o) {
  using savefield::Keep;
  s.integer(o.zustand);
  s.integer(o.inst_zustand);
  s.integer(o.sollpos.x, Keep{});
  s.integer(o.sollpos.y, Keep{});
  s.rounded(o.position.x, Keep{});
  s.rounded(o.position.y, Keep{});
  for (int k = 1; k <= 3; ++k) s.integer(o.lightist[k], Keep{});
  for (int k = 1; k <= 3; ++k) s.integer(o.lightsoll[k], Keep{});
  s.real(o.movespeed, Keep{});
  s.integer(o.alphaist, Keep{});
  s.integer(o.alphasoll, Keep{});
}

// "g;" n: an object group.
template <class S>
void groupfields(S& s, RGroup& g) {
  s.name(g.name);
  for (int k = 1; k <= 20; ++k) s.name(g.objs[k]);
}

// "gx;" n: where each member of group n lies from the group's corner, which
// its moves keep; the "g" record gives only the names.
template <class S>
void groupshapefields(S& s, RGroup& g) {
  const savefield::Range offset{-1000000, 1000000, "group offset"};
  for (int k = 1; k <= 20; ++k) s.integer(g.objxy[k].x, offset), s.integer(g.objxy[k].y, offset);
}

// "c;" instance: a room character; the walk sound is run as a statement when
// read. An empty zoom keeps what the reader put there first (the zoom of the
// character's type). Its states, inventory position and inventories follow.
template <class S>
void characterfields(S& s, Rroomchar& c, std::string& walksound) {
  using savefield::Keep;
  s.name(c.iswhere);
  s.real(c.position.x);
  s.real(c.position.y);
  s.integer(c.walkto.x);
  s.integer(c.walkto.y);
  s.integer(c.lookto);
  s.integer(c.startdirection);
  s.integer(c.aktion);
  for (int k = 1; k <= 3; ++k) s.integer(c.lightist[k], Keep{});
  for (int k = 1; k <= 3; ++k) s.integer(c.lightsoll[k], Keep{});
  s.integer(c.usefont, Keep{});
  s.integer(c.charzoom_soll, Keep{});
  s.name(walksound);
}

// "cx" instance: the way a walking character still has to go into the cell it
// stands on (its record gives the cell), which the "c" record cannot carry.
template <class S>
void characterstepfields(S& s, TPoint2& walkpixel, TPoint2& walkrest) {
  s.real(walkpixel.x), s.real(walkpixel.y), s.real(walkrest.x), s.real(walkrest.y);
}

// After "x": the particle settings, one a line.
template <class S>
void particlefields(S& s, Rparticlesetup& p) {
  s.flag(p.active);
  for (int* v : {&p.interval, &p.amount, &p.angle, &p.spread, &p.objtype, &p.framecount, &p.rotation,
                 &p.spawncount}) {
    s.endline();
    s.integer(*v);
  }
  for (double* v : {&p.targetstepx, &p.targetstepy, &p.stepx, &p.stepy}) {
    s.endline();
    s.real(*v);
  }
}

// After "f": the screen effects, with the logic timer's speed and the canvas
// filter, which live in the host.
template <class S>
void effectfields(S& s, Reffects& e, double& timerspeed, bool& antialias) {
  using savefield::Or;
  s.constant("-1");
  s.endline();
  s.flag(e.fog_on), s.unsign(e.fog_alphasoll), s.unsign(e.fog_alphaist), s.flag(e.fog_fade);
  s.endline();
  s.flag(e.noise_on), s.unsign(e.noise_alphasoll), s.unsign(e.noise_alphaist), s.flag(e.noise_fade),
      s.integer(e.noise_frame);
  s.endline();
  s.flag(e.colornoise_on), s.unsign(e.colornoise_alphasoll), s.unsign(e.colornoise_alphaist),
      s.flag(e.colornoise_fade), s.integer(e.colornoise_frame);
  s.endline();
  s.flag(e.scanlines_on), s.unsign(e.scanlines_alpha);
  s.endline();
  s.flag(e.monitor_on), s.unsign(e.monitor_alpha), s.integer(e.monitor_roll), s.integer(e.monitor_frame);
  s.endline();
  s.flag(e.super8_on), s.integer(e.super8_flicker);
  s.endline();
  s.flag(e.slowmotion_on), s.integer(e.slowmotion_rate), s.integer(e.slowmotion_current),
      s.flag(e.slowmotion_fade), s.real(e.slowmotion_lastspeed), s.real(timerspeed);
  s.endline();
  s.flag(e.flip_on), s.flag(e.mirror_on);
  s.endline();
  s.flag(e.pixelate_on), s.integer(e.pixelate_level), s.flag(antialias);
  s.endline();
  s.flag(e.bloom_on), s.unsign(e.bloom_alpha), s.integer(e.bloom_type), s.flag(e.bloom_fade),
      s.flag(e.bloom_rising), s.real(e.bloom_intensity);
  s.endline();
  s.flag(e.heat_on), s.flag(e.heat_fade);
  s.endline();
  s.flag(e.motionblur_on), s.unsign(e.motionblur_alpha);
  s.endline();
  s.flag(e.drugged_on), s.integer(e.drugged_strength);
  s.endline();
  s.flag(e.underwater_on), s.flag(e.negative_on, Or<bool>{false}), s.flag(e.warpspeed_on, Or<bool>{false}),
      s.integer(e.warpspeed_strength, Or<int>{60});
}

// After "1": the classic darkness, then the zoom line.
template <class S>
void zoomfields(S& s, Reffects& e) {
  s.flag(e.classicdark);
  s.endline();
  s.flag(e.zoom_on), s.integer(e.zoom_x), s.integer(e.zoom_y), s.integer(e.zoom_target),
      s.integer(e.zoom_current);
}

// After "2": one line for each lightning slot.
template <class S>
void lightningfields(S& s, Rlightning& l) {
  s.flag(l.active);
  s.real(l.startx), s.real(l.starty), s.real(l.endx), s.real(l.endy);
  s.integer(l.segments, savefield::Range{0, 20, "lightning segments"});
  s.integer(l.spread), s.integer(l.interval);
  s.unsign(l.color);
}

// "sx;": this player's own line: where the text scene's rows are drawn (left,
// top, width, item size), any value that textscene takes.
struct TextScenePlace {
  int x = 0, y = 0, width = 0, itemsize = 0;
};
template <class S>
void textsceneplacefields(S& s, TextScenePlace& p) {
  const savefield::Range place{0, INT_MAX, "text-scene place"};
  s.integer(p.x, place), s.integer(p.y, place), s.integer(p.width, place), s.integer(p.itemsize, place);
}

// "l;": the language; "d;": the speed of running.
template <class S>
void languagefields(S& s, int& langnum) {
  s.integer(langnum, savefield::Range{0, maxlangs, "language"});
}
template <class S>
void runfactorfields(S& s, double& runfactor) {
  s.real(runfactor);
}

}  // namespace qv
