// The tagged records of a save file, described once for the writer and the
// reader: the kinds in the order they are written, each with its tag, the
// line of this player's own that goes with it, its keys and the lines that
// follow it. The fields of each record line are in savefields.h.
#pragma once

#include <string_view>

namespace qv {

// Side is the writer or the reader; `record` is its member function for the
// kind (of type Side::Record). The reader calls it for a line of the kind's
// tag or, with companion set, of its companion tag.
template <class Side>
struct SaveRecordKind {
  std::string_view tag;
  std::string_view companion;  // this player's line that goes with the records, or ""
  std::string_view keys;       // the fields between the tag and the described fields
  std::string_view followup;   // the lines after the record line
  typename Side::Record record;
};

template <class Side>
inline constexpr SaveRecordKind<Side> saverecordkinds[] = {
    {"t", "", "cutscene name", "9 lines: the row flags of levels 1..9", &Side::rows},
    // A line of this player's own, which the format's readers pass over.
    {"sx", "", "", "", &Side::textsceneplace},
    // "bx" before the booleans: they are the whole table, also those created in play.
    {"b", "bx", "name", "", &Side::booleans},
    // "ix" after a variable whose texts the record line cannot carry exactly.
    {"i", "ix", "", "", &Side::variables},
    {"u", "", "script name", "", &Side::functions},
    // "zx" after a text line whose texts the record line cannot carry exactly.
    {"z", "zx", "line number", "", &Side::textlines},
    {"m", "", "name", "", &Side::items},
    {"r", "", "name", "the walk-map line", &Side::rooms},
    // "ox" before a room's objects: the slots that hold one.
    {"o", "ox", "room name, instance", "the ten queued states", &Side::objects},
    // "gx" after a group: its members' offsets.
    {"g", "gx", "group number", "", &Side::groups},
    // "cx" after a character on its way into the cell it stands on.
    {"c", "cx", "instance", "the ten states, the inventory position, the five inventories", &Side::characters},
    {"x", "", "", "13 lines: the particle settings", &Side::particles},
    {"f", "", "", "15 lines: the screen effects", &Side::effects},
    {"1", "", "", "2 lines: the classic darkness, the zoom", &Side::zoom},
    {"2", "", "", "10 lines: the lightning slots", &Side::lightnings},
    {"l", "", "", "", &Side::language},
    {"d", "", "", "", &Side::runfactor},
};

}  // namespace qv
