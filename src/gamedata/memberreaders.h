// The readers of the member texts of game.dat and of the font metrics: each
// takes a member's lines and fills the game tables in mv. A member that cannot
// be read throws LoadError naming the member, the line and the reason; a list
// beyond its table's capacity is cut with one warning.
#pragma once

#include <string>
#include <string_view>

#include "gamedata/basetypes.h"
#include "gamedata/records.h"

namespace qv {

// The data version: 24.0 for "3.4", the one the player runs; 0 for an unknown text.
double versionnumber(std::string_view versiontext);
constexpr double runnableversion = 24.0;

// game.001 from line 2 on (line 1, the version, is the loader's); also sets the
// walk-map cell sizes from mv.screenheight.
void readsettings(const StringList& lines);
// The code page the game's texts are taken to be in, from the font lines of
// game.001 (all of it): the one code page every font's character set was drawn
// for; 1252 when there is no font, the fonts mix character sets, or the lines
// cannot be read.
int fontscodepage(const StringList& lines);
// game.002; returns the number of object-type blocks.
int readelements(const StringList& lines);
// A room's walk-map line into its blocked and script flags.
void readwalkmapline(Rroom& room, std::string_view line);
// game.003; returns the number of cutscene blocks.
int readscripts(const StringList& lines);
// game.004 into originlang and langs (their lists are replaced).
void readlanguages(const StringList& lines);
// The "*NEU*" marks of new texts removed (also when there is no game.004).
void removenewmarks();
// game.006: the sound list of each script-bearing element.
void readsoundlists(const StringList& lines);
// The metrics text fontdata.00<n> of font n.
void readfontmetrics(int n, const StringList& lines);

}  // namespace qv
