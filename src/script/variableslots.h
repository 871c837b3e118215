// Finding and creating the slots of script variables (gameints) and booleans.
#pragma once

#include <string_view>

namespace qv {

// The slot the recent-variable cache gives for name, else -1.
int recentslot(std::string_view name);
// The slot of a number variable through the recent-variable cache: a cached
// slot first, else the named slot (then cached), else -1.
int cachednumberslot(std::string_view name);
// A new slot for name (the first free one, cached when cache is set), or -1
// when every slot is named.
int newvariableslot(std::string_view name, bool cache);
// The named slot, or else a new one; -1 when the table is full.
int variableslot(std::string_view name);

}  // namespace qv
