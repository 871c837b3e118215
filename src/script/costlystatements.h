// Statements that cost far more than the others. Showing a room at once and
// opening a sub room or a coin room count as many statements; saves, loads,
// restarts and variable files count by the bytes of the files they read and
// write. The commands note each, and the schedule of the script sources
// counts them, so that a script that repeats them cannot hold a tick for long.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qv {

// A costly statement counts as this many: a source runs at most ten of them
// in one tick, and past the tick's work a source stops after the first.
inline constexpr int costlyweight = 1000;

void notecostlystatement();
// The costly statements run since the last call.
int takecostlystatements();

// A statement that writes or reads files counts by the bytes it moves, not as
// a costly statement: every filebytesperstatement bytes written or read count
// as one statement, and a file written to the disk for good (flushed, as a
// save is) counts syncbytes more, as flushing a small file costs about as much
// as writing that many bytes. So a script that saves and loads without
// waiting spends a tick's work on a few files, and a game's one save in a tick
// leaves most of the tick to its other statements. Counted, never timed.
inline constexpr std::uintmax_t filebytesperstatement = 8;
inline constexpr std::uintmax_t syncbytes = 16384;

// The bytes of the file at path (none when it cannot be read), read whole.
void notefileread(const std::string& path);
// The bytes of the file at path, written whole; synced: flushed to the disk.
void notefilewritten(const std::string& path, bool synced);
// The file work noted since the last call, in statements.
std::uintmax_t takefilework();

}  // namespace qv
