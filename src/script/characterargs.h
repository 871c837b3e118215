// What the character commands share: the room character a field names, the
// room a character stands in, walk-map cells and the refusal message.
#pragma once

#include <string_view>

#include "gamedata/basetypes.h"
#include "gamedata/lookups.h"

namespace qv {

struct Command;
struct Rroomchar;

// The room character 1..last named by field n: expanded, lower-cased, "self"
// resolved; -1 for "\"none\"", an empty name or a name no character has.
int commandchar(const Command& c, int n, int last = 127);

// The cell size of the room the character stands in.
double charcellsize(const Rroomchar& rc);
// Trunc(position / cs) + 1 per axis; cs must be above 0.
TPoint cellof(const Rroomchar& rc, double cs);

// The walk map's bounds: cells 1..192 by 1..96.
bool onwalkmap(int x, int y);

// A statement refused because a value from the script is out of range.
void refuse(const Command& c, std::string_view why);

// Gives each of two characters the other's five inventories and their counts.
void swapinventories(Rroomchar& x, Rroomchar& y);

}  // namespace qv
