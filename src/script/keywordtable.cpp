// The keyword table. Keywords match by prefix in this order; where one keyword
// begins another, the shorter one excludes the longer.
#include "script/keywordtable.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "script/commands.h"

namespace qv {

// A keyword takes a statement that begins with its word or its alias, unless the statement also
// begins with one of its excludes. For example, "textscenestyle(...)" begins with "textscene" but
// also with that keyword's exclude, so "textscene" refuses it and the later "textscenestyle" entry
// takes it.
bool Keyword::matches(std::string_view lower) const {
  // The alias is tested only when non-empty because every string starts with an empty view;
  // without that test, each keyword lacking an alias would match every statement.
  if (!lower.starts_with(word) && (alias.empty() || !lower.starts_with(alias))) return false;
  // Unused exclude slots are empty views and must be skipped for the same reason: an empty prefix
  // would make the keyword refuse every statement. For example, "setobjlight(...)" begins with
  // "setobj" and with its exclude "setobjlight", so "setobj" refuses it.
  for (std::string_view longer : excludes)
    if (!longer.empty() && lower.starts_with(longer)) return false;
  // Excludes apply whether the word or the alias matched.
  return true;
}

namespace {

// "speech" also excludes "speechvolume": a volume statement is never speech.
constexpr Keyword keywords[] = {
    {"starteffect", "", {}, cmd_starteffect, InSkip::runs},
    {"stopeffect", "", {}, cmd_stopeffect, InSkip::runs},
    {"wait", "", {}, cmd_wait, InSkip::runs},
    {"moviewait", "", {}, cmd_moviewait, InSkip::ignored},
    {"setlanguage", "", {}, cmd_setlanguage, InSkip::runs},
    {"stopskip", "", {}, cmd_stopskip, InSkip::runs},
    {"settransparency", "", {}, cmd_settransparency, InSkip::runs},
    {"group", "", {}, cmd_group, InSkip::runs},
    {"setstring", "", {}, cmd_setstring, InSkip::runs},
    {"textspeed", "", {}, cmd_textspeed, InSkip::runs},
    {"textenabled", "", {}, cmd_textenabled, InSkip::runs},
    {"quit", "", {}, cmd_quit, InSkip::runs},
    {"loadgame", "", {}, cmd_loadgame, InSkip::runs},
    {"savegame", "", {}, cmd_savegame, InSkip::runs},
    {"enablemenu", "", {}, cmd_enablemenu, InSkip::runs},
    {"enablemouse", "", {}, cmd_enablemouse, InSkip::runs},
    {"showmouse", "", {}, cmd_showmouse, InSkip::runs},
    {"linkchar", "", {}, cmd_linkchar, InSkip::runs},
    {"unlinkchar", "", {}, cmd_unlinkchar, InSkip::runs},
    {"movetext", "", {}, cmd_movetext, InSkip::runs},
    {"moveobj", "", {}, cmd_moveobj, InSkip::runs},
    {"savestring", "", {}, cmd_savestring, InSkip::runs},
    {"loadstring", "", {}, cmd_loadstring, InSkip::runs},
    {"savenum", "", {}, cmd_savenum, InSkip::runs},
    {"loadnum", "", {}, cmd_loadnum, InSkip::runs},
    {"taskbar", "", {}, cmd_taskbar, InSkip::runs},
    {"randomnum", "", {}, cmd_randomnum, InSkip::runs},
    {"sqrt", "", {}, cmd_sqrt, InSkip::runs},
    {"setnum", "", {}, cmd_setnum, InSkip::runs},
    {"exchange", "", {}, cmd_exchange, InSkip::runs},
    {"restart", "", {}, cmd_restart, InSkip::runs},
    {"jiggle", "", {}, cmd_jiggle, InSkip::ignored},
    {"switchchar", "", {}, cmd_switchchar, InSkip::runs},
    {"textscene", "", {"textscenestyle"}, cmd_textscene, InSkip::runs},
    {"textscenestyle", "", {}, cmd_textscenestyle, InSkip::runs},
    {"timer", "", {}, cmd_timer, InSkip::runs},
    {"activate", "", {}, cmd_activate, InSkip::runs},
    {"deactivate", "", {}, cmd_deactivate, InSkip::runs},
    {"gotolevel", "", {}, cmd_gotolevel, InSkip::runs},
    {"endscene", "", {}, cmd_endscene, InSkip::runs},
    {"minicut", "", {}, cmd_minicut, InSkip::runs},
    {"cutscene", "", {}, cmd_cutscene, InSkip::runs},
    {"function", "", {}, cmd_function, InSkip::runs},
    {"stopfunction", "", {}, cmd_stopfunction, InSkip::runs},
    {"setpos", "", {}, cmd_setpos, InSkip::runs},
    {"scrollspeed", "", {}, cmd_scrollspeed, InSkip::runs},
    {"givelink", "", {}, cmd_givelink, InSkip::runs},
    {"link", "", {"linkchar"}, cmd_link, InSkip::runs},
    {"stopzooming", "", {}, cmd_stopzooming, InSkip::runs},
    {"charzoom", "", {}, cmd_charzoom, InSkip::runs},
    {"setlight", "", {}, cmd_setlight, InSkip::runs},
    {"setobjalpha", "", {}, cmd_setobjalpha, InSkip::runs},
    {"setobjlight", "", {}, cmd_setobjlight, InSkip::runs},
    {"setcharlight", "", {}, cmd_setcharlight, InSkip::runs},
    {"return", "", {}, cmd_return, InSkip::runs},
    {"coinreturn", "", {}, cmd_coinreturn, InSkip::runs},
    {"popupcoin", "", {}, cmd_popupcoin, InSkip::runs},
    {"coinsub", "", {}, cmd_coinsub, InSkip::runs},
    {"subroom", "", {}, cmd_subroom, InSkip::runs},
    {"realcoinreturn", "", {}, cmd_realcoinreturn, InSkip::runs},
    {"realreturn", "", {}, cmd_realreturn, InSkip::runs},
    {"setwalkmap", "", {}, cmd_setwalkmap, InSkip::runs},
    {"set_rect_walkmap", "", {}, cmd_set_rect_walkmap, InSkip::runs},
    {"showinv", "showinventory", {}, cmd_showinv, InSkip::runs},
    {"setitem", "", {}, cmd_setitem, InSkip::runs},
    {"pickup", "", {}, cmd_pickup, InSkip::ignored},
    {"instmouse", "", {}, cmd_instmouse, InSkip::runs},
    {"instobj", "", {}, cmd_instobj, InSkip::ignored},
    {"setfont", "", {}, cmd_setfont, InSkip::runs},
    {"showinfo", "", {}, cmd_showinfo, InSkip::runs},
    {"infotextcolor", "", {}, cmd_infotextcolor, InSkip::runs},
    {"offtextcolor", "", {}, cmd_offtextcolor, InSkip::runs},
    {"runspeed", "", {}, cmd_runspeed, InSkip::runs},
    {"setfocus", "", {}, cmd_setfocus, InSkip::runs},
    {"fadespeed", "", {}, cmd_fadespeed, InSkip::runs},
    {"musicvolume", "", {}, cmd_musicvolume, InSkip::runs},
    {"speechvolume", "", {}, cmd_speechvolume, InSkip::runs},
    {"setscreenchange", "", {}, cmd_setscreenchange, InSkip::runs},
    {"break", "", {}, cmd_break, InSkip::runs},
    {"setbool", "", {}, cmd_setbool, InSkip::runs},
    {"setobj", "", {"setobjlight", "setobjalpha"}, cmd_setobj, InSkip::runs},
    {"setchar", "", {"setcharlight"}, cmd_setchar, InSkip::ignored},
    {"turnitoff", "", {}, cmd_turnitoff, InSkip::runs},
    {"walkto", "runto", {}, cmd_walkto, InSkip::runs},
    {"stepto", "", {}, cmd_stepto, InSkip::runs},
    {"follow", "", {}, cmd_follow, InSkip::runs},
    {"lookto", "", {}, cmd_lookto, InSkip::runs},
    {"beamto", "", {}, cmd_beamto, InSkip::runs},
    {"command", "", {}, cmd_command, InSkip::runs},
    {"entertext", "", {}, cmd_entertext, InSkip::ignored},
    {"simclick", "", {}, cmd_simclick, InSkip::runs},
    {"charsimclick", "", {}, cmd_charsimclick, InSkip::runs},
    {"itemsimclick", "", {}, cmd_itemsimclick, InSkip::runs},
    {"textout", "", {}, cmd_textout, InSkip::runs},
    {"textalign", "", {}, cmd_textalign, InSkip::runs},
    {"bindtext", "", {}, cmd_bindtext, InSkip::runs},
    {"texthide", "", {}, cmd_texthide, InSkip::runs},
    {"hidealltext", "", {}, cmd_hidealltext, InSkip::runs},
    {"showalltext", "", {}, cmd_showalltext, InSkip::runs},
    {"setparticles", "", {}, cmd_setparticles, InSkip::runs},
    {"particleview", "", {}, cmd_particleview, InSkip::runs},
    {"startparticles", "", {}, cmd_startparticles, InSkip::runs},
    {"stopparticles", "", {}, cmd_stopparticles, InSkip::runs},
    {"playanimation", "", {}, cmd_playanimation, InSkip::ignored},
    {"stopanimation", "", {}, cmd_stopanimation, InSkip::runs},
    {"playavi", "playvideo", {}, cmd_playavi, InSkip::ignored},
    {"stopavi", "stopvideo", {}, cmd_stopavi, InSkip::runs},
    {"inv_up", "", {}, cmd_inv_up, InSkip::runs},
    {"inv_down", "", {}, cmd_inv_down, InSkip::runs},
    {"additem", "", {}, cmd_additem, InSkip::runs},
    {"delitem", "", {}, cmd_delitem, InSkip::runs},
    {"enablefxshape", "", {}, cmd_enablefxshape, InSkip::runs},
    {"setwalksound", "", {}, cmd_setwalksound, InSkip::runs},
    {"offspeech", "", {}, cmd_offspeech, InSkip::runs},
    {"speech", "", {"speechvolume"}, cmd_speech, InSkip::ignored},
    {"loopstop", "", {}, cmd_loopstop, InSkip::runs},
    {"loopsound", "", {}, cmd_loopsound, InSkip::ignored},
    {"stopsound", "", {}, cmd_stopsound, InSkip::ignored},
    {"playsound", "", {}, cmd_playsound, InSkip::ignored},
    {"playmusic", "", {}, cmd_playmusic, InSkip::defermusic},
    {"stopmusic", "", {}, cmd_stopmusic, InSkip::runs},
    {"loadchar", "", {}, cmd_loadchar, InSkip::runs},
    {"extractsound", "", {}, cmd_extractsound, InSkip::runs},
    {"popupmenu", "", {}, cmd_popupmenu, InSkip::runs},
    {"autotaskbar", "", {}, cmd_autotaskbar, InSkip::runs},
    {"popuptaskbar", "", {}, cmd_popuptaskbar, InSkip::runs},
    {"setdsp", "", {}, cmd_setdsp, InSkip::runs},
    {"unloadroom", "", {}, cmd_unloadroom, InSkip::deferroom},
    {"loadroom", "", {}, cmd_loadroom, InSkip::deferroom},
};

}  // namespace

// The span views the file-static array, so it stays valid for the program's whole run and gives
// the entries in their declared order.
std::span<const Keyword> keywordtable() { return keywords; }

// Every keyword and alias has two characters at least, so a statement can
// match only those that begin with its own first two.
static_assert(std::ranges::all_of(keywords, [](const Keyword& k) {
  // Checked at compile time so that keywordsfor can read the first two characters of every word
  // and alias without a bounds test; a one-letter keyword or alias stops the build.
  return k.word.size() >= 2 && (k.alias.empty() || k.alias.size() >= 2);
}));

// Returns a view into a map built on the first call. The pointers in it point into the static
// keyword array, so the span stays valid after return. Within each list the entries keep table
// order.
std::span<const Keyword* const> keywordsfor(std::string_view lower) {
  // Every statement is tested against the table: sorted by the first two
  // characters once, a statement meets only the few keywords it can match.
  const auto head = [](std::string_view w) {
    // Packs the first two bytes into one key, with the first byte high: "wa" gives 0x77 << 8 |
    // 0x61 = 0x7761. The cast through unsigned char keeps bytes above 127 from sign-extending into
    // the high bits.
    return static_cast<unsigned>(static_cast<unsigned char>(w[0])) << 8 | static_cast<unsigned char>(w[1]);
  };
  // A static local initialised by an immediately called lambda, so the map is built once, on the
  // first call, with C++'s thread-safe static initialisation. The lambda uses head only during
  // that single call.
  static const auto byhead = [&head] {
    std::unordered_map<unsigned, std::vector<const Keyword*>> lists;
    // Walking the table in order keeps each list in table order. So, among keywords sharing a
    // head, the order that matches relies on (a shorter keyword with its excludes before the
    // longer one) is kept.
    for (const Keyword& k : keywords) {
      lists[head(k.word)].push_back(&k);
      // An alias with a different head is filed under that head too, so "runto(...)" finds walkto.
      // An alias sharing the word's head, as "showinventory" does with "showinv", is not added
      // again, so the keyword appears only once in that list.
      if (!k.alias.empty() && head(k.alias) != head(k.word)) lists[head(k.alias)].push_back(&k);
    }
    return lists;
  }();
  // A statement shorter than two characters can match no keyword, since every keyword and alias
  // has two characters at least, and head would read past its end.
  if (lower.size() < 2) return {};
  const auto found = byhead.find(head(lower));
  // A head that no keyword or alias starts with gives an empty span, so no keyword is tried.
  if (found == byhead.end()) return {};
  return found->second;
}

}  // namespace qv
