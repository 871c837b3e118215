// Hover target texts ("obj12", "chr3", "walk", ...): their parts, the script a
// target's events run in, and the verbs of the cursor slots.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gamedata/basetypes.h"

namespace qv {

// The target kind, the first three characters.
std::string_view targetkind(std::string_view target);
// The number from the fourth character on, when it is one.
std::optional<int> targetnumber(std::string_view target);
// The script of placed object n of room, or null when either is out of range.
const StringList* objectscript(int room, int n);
// The script a target's events run in: "obj" in room objroom, "any", "sub",
// "coi" and "bed" in their panel rooms, "chr" a room character, "ite" and
// "tsi" an item. Null for "walk", empty or anything out of range.
const StringList* targetscript(std::string_view target, int objroom);
// Queues the "on" block of event in the target's script, when it has one.
void queuetargetevent(std::string_view target, int objroom, std::string_view event);

// The verb a cursor slot stands for; command numbers below 3 name none.
std::string slotverb(int slot);
// The cursor slot after c among c + 1..9 that has a first cursor image, else 1.
int nextverbslot(int c);
// The cursor slot before c among c - 1..1 that has a first cursor image, else
// the last one of 9..1 that has one, else 1.
int previousverbslot(int c);
// Makes slot the cursor slot and its verb the current command.
void selectverbslot(int slot);

}  // namespace qv
