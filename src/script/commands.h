// The command blocks of the keyword table (keywordtable.cpp), one file per
// group of commands: script/commands_<group>.cpp.
#pragma once

namespace qv {

// The blocks take the statement only by reference, so the forward declaration is enough.
struct Command;

// commands_effects.cpp
void cmd_starteffect(const Command& c);
void cmd_stopeffect(const Command& c);
void cmd_settransparency(const Command& c);
void cmd_enablefxshape(const Command& c);

// commands_flow.cpp
void cmd_wait(const Command& c);
void cmd_moviewait(const Command& c);
void cmd_quit(const Command& c);
void cmd_loadgame(const Command& c);
void cmd_savegame(const Command& c);
void cmd_restart(const Command& c);
void cmd_timer(const Command& c);
void cmd_function(const Command& c);
void cmd_stopfunction(const Command& c);
void cmd_break(const Command& c);
void cmd_command(const Command& c);
void cmd_entertext(const Command& c);
void cmd_simclick(const Command& c);
void cmd_charsimclick(const Command& c);
void cmd_itemsimclick(const Command& c);
void cmd_popupmenu(const Command& c);

// commands_language.cpp
void cmd_setlanguage(const Command& c);

// commands_cutscenes.cpp
void cmd_stopskip(const Command& c);
// Starts only for a known script. Layout fields are relative to the current values and kept only
// when positive. Level and phase become 1.
void cmd_textscene(const Command& c);
// Only "useitem" or "usetext" change the style.
void cmd_textscenestyle(const Command& c);
// Sets the flag of row 1..9 in level 1..9 of a scene; "self" means the running text scene.
void cmd_activate(const Command& c);
// Clears that row flag.
void cmd_deactivate(const Command& c);
// Sets a level 1..9, relative to the current one.
void cmd_gotolevel(const Command& c);
// Ends the text scene at once, or only marks it as ending while a fade runs.
void cmd_endscene(const Command& c);
// Starts a cutscene mode with fakecut and no script, hiding the UI unless told "donthide".
void cmd_minicut(const Command& c);
// Ignored in a text scene. Ends any skip, then starts the named cutscene script.
void cmd_cutscene(const Command& c);

// commands_objects.cpp
void cmd_group(const Command& c);
void cmd_moveobj(const Command& c);
void cmd_setpos(const Command& c);
void cmd_scrollspeed(const Command& c);
void cmd_setlight(const Command& c);
void cmd_setobjalpha(const Command& c);
void cmd_setobjlight(const Command& c);
void cmd_setwalkmap(const Command& c);
void cmd_set_rect_walkmap(const Command& c);
void cmd_instobj(const Command& c);
void cmd_setobj(const Command& c);

// commands_variables.cpp
void cmd_setstring(const Command& c);
void cmd_randomnum(const Command& c);
void cmd_sqrt(const Command& c);
void cmd_setnum(const Command& c);
void cmd_setbool(const Command& c);

// commands_textlines.cpp
void cmd_textspeed(const Command& c);
void cmd_textenabled(const Command& c);
void cmd_movetext(const Command& c);
void cmd_setfont(const Command& c);
void cmd_showinfo(const Command& c);
void cmd_infotextcolor(const Command& c);
void cmd_offtextcolor(const Command& c);
void cmd_textout(const Command& c);
void cmd_textalign(const Command& c);
void cmd_bindtext(const Command& c);
void cmd_texthide(const Command& c);
void cmd_hidealltext(const Command& c);
void cmd_showalltext(const Command& c);

// commands_items.cpp
void cmd_enablemenu(const Command& c);
void cmd_enablemouse(const Command& c);
void cmd_showmouse(const Command& c);
void cmd_taskbar(const Command& c);
void cmd_givelink(const Command& c);
void cmd_link(const Command& c);
void cmd_showinv(const Command& c);
void cmd_setitem(const Command& c);
void cmd_pickup(const Command& c);
void cmd_instmouse(const Command& c);
void cmd_inv_up(const Command& c);
void cmd_inv_down(const Command& c);
void cmd_additem(const Command& c);
void cmd_delitem(const Command& c);
void cmd_autotaskbar(const Command& c);
void cmd_popuptaskbar(const Command& c);

// commands_charstate.cpp
void cmd_linkchar(const Command& c);
// Clears the link and sets walkto to the nearest cell (half a cell is added before rounding) with
// walkrest cleared. Nothing more happens when the room's cell size is not above 0.
void cmd_unlinkchar(const Command& c);
// Sets the shake duration from seconds and a strength relative to the last one. A result of 0
// becomes 10, the range is clamped to 1..50, and the horizontal sign is random.
void cmd_jiggle(const Command& c);
// For two different characters, swaps inventories, room, zoom, animation, position, light and walk
// targets. A focus on either moves to the other.
void cmd_switchchar(const Command& c);
// stopzoom becomes true unless field 2 is exactly "false".
void cmd_stopzooming(const Command& c);
// Sets a target zoom relative to the current target, refusing anything outside 0..1000. Without
// "fade" the zoom jumps at once.
void cmd_charzoom(const Command& c);
// Three light values relative to the targets, each clamped to 0..255. "fade" or "true" in field 5
// keeps the present light.
void cmd_setcharlight(const Command& c);
// Percent clamped to 50..300 and kept as a factor, so 150 gives 1.5.
void cmd_runspeed(const Command& c);
// Accepts "none", "last" or an existing character. "last" returns to the previous focus. The
// pending handler and walk target are cleared.
void cmd_setfocus(const Command& c);
// A short field 2 is a number plus 16, so "2" gives 18. An extra animation name becomes its index
// first, so extra 3 gives 19. Fields 3..12 fill the queue, and all of it is checked before
// anything changes.
void cmd_setchar(const Command& c);
// The keyword is accepted and does nothing.
void cmd_turnitoff(const Command& c);
// Finds the sound in the catalogue, extracts it from sfx.dat when it is not in the work folder,
// then opens its stream. Any failure leaves walksound_on false.
void cmd_setwalksound(const Command& c);
// Takes the name literally. A character already loaded has its state set to "0"; otherwise its
// images are loaded.
void cmd_loadchar(const Command& c);

// commands_variablefiles.cpp
void cmd_savestring(const Command& c);
void cmd_loadstring(const Command& c);
void cmd_savenum(const Command& c);
void cmd_loadnum(const Command& c);

// commands_exchange.cpp
void cmd_exchange(const Command& c);

// commands_rooms.cpp
void cmd_return(const Command& c);
void cmd_coinreturn(const Command& c);
void cmd_popupcoin(const Command& c);
void cmd_coinsub(const Command& c);
void cmd_subroom(const Command& c);
void cmd_realcoinreturn(const Command& c);
void cmd_realreturn(const Command& c);
void cmd_fadespeed(const Command& c);
void cmd_setscreenchange(const Command& c);
void cmd_unloadroom(const Command& c);
void cmd_loadroom(const Command& c);

// commands_sound.cpp
void cmd_musicvolume(const Command& c);
void cmd_speechvolume(const Command& c);
void cmd_loopstop(const Command& c);
void cmd_loopsound(const Command& c);
void cmd_stopsound(const Command& c);
void cmd_playsound(const Command& c);
void cmd_playmusic(const Command& c);
void cmd_stopmusic(const Command& c);
void cmd_extractsound(const Command& c);
void cmd_setdsp(const Command& c);

// commands_movement.cpp
void cmd_walkto(const Command& c);
void cmd_stepto(const Command& c);
void cmd_follow(const Command& c);
void cmd_lookto(const Command& c);
void cmd_beamto(const Command& c);

// commands_particles.cpp
void cmd_setparticles(const Command& c);
void cmd_particleview(const Command& c);
void cmd_startparticles(const Command& c);
void cmd_stopparticles(const Command& c);

// commands_video.cpp
void cmd_playanimation(const Command& c);
void cmd_stopanimation(const Command& c);
void cmd_playavi(const Command& c);
void cmd_stopavi(const Command& c);

// commands_speech.cpp
void cmd_offspeech(const Command& c);
void cmd_speech(const Command& c);

}  // namespace qv
