// Finding game elements by name, and the cache of recently used number
// variables.
//
// Every search reads the tables through const, so a slot never written is not
// stored by looking at it. Each gives the first slot, counting up, whose name
// equals the name, else -1; the comment of each says which slots it searches.
// Case counts unless the comment says it is ignored. A free slot has no name, so an empty name finds
// nothing unless the caller asks for unnamed slots to match. The large tables (rooms, objects,
// characters, room characters, items, scripts, variables, text lines) answer a search in which case
// counts from their name index, at a cost that does not grow with the table.
#pragma once

#include <string>
#include <string_view>

#include "gamedata/basetypes.h"

namespace qv {

// Whether an empty name finds the first slot without a name.
enum class Unnamed { skipped, matched };

int roomindex(std::string_view name, Unnamed unnamed = Unnamed::skipped);  // room slots 1..1000
int objindex(std::string_view name);   // object slots 1..2000
int charindex(std::string_view name);  // character slots 1..300
// The rooms in use, 1..roomcount.
int roomnamed(std::string_view name, Unnamed unnamed = Unnamed::skipped);
// Item slots 1..maxitems.
int itemindex(std::string_view name, Unnamed unnamed = Unnamed::skipped);
// The items in use, 1..itemcount.
int itemnamed(std::string_view name, Unnamed unnamed = Unnamed::skipped);
// Item slots 1..maxitems, ignoring the case of ASCII letters.
int itemindexanycase(std::string_view name);
// Languages 1..maxlangs, ignoring the case of ASCII letters.
int languageslot(std::string_view name);
// Sound effect presets 1..25, ignoring the case of ASCII letters.
int dsppreset(std::string_view name);
// Object groups 1..25.
int groupslot(std::string_view name);
// Room characters 1..last (at most maxroomchars) by instance name.
int roomcharslot(std::string_view name, int last = 127);
// Scripts (cutscenes) 1..5000.
int cutsceneslot(std::string_view name, Unnamed unnamed = Unnamed::skipped);
// Yes/no variables 1..1000.
int boolslot(std::string_view name, Unnamed unnamed = Unnamed::skipped);
// Number variables 1..3000.
int gameintslot(std::string_view name, Unnamed unnamed = Unnamed::skipped);
// The next number variable after slot after with that name, else -1.
int nextgameintslot(std::string_view name, int after);
// Text lines 1..1000.
int textlineslot(std::string_view name, Unnamed unnamed = Unnamed::skipped);
// Position of text in list, ignoring the case of ASCII letters as the string
// lists of the game do, else -1; an empty text finds an empty entry.
int listindex(const StringList& list, std::string_view text);

// Member name in gfx.dat of an image: catalogue name + "." + extension, or "-1".
std::string mediafile(std::string_view name);
bool pushrecent(std::string_view name, int slot);

// The walk-map cell size of a room: halfcellsize for half-size cells, else cellsize.
double roomcellsize(int room);

}  // namespace qv
