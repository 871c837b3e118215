// Statements that cost far more than the others. Showing a room at once and
// opening a sub room or a coin room count as many statements; saves, loads,
// restarts and variable files count by the bytes of the files they read and
// write, past the file work an ordinary game does in a tick. The commands
// note each, and the schedule of the script sources counts them, so that a
// script that repeats them cannot hold a tick for long.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// A costly statement counts as this many: a source runs at most ten of them
// in one tick, and past the tick's work a source stops after the first.
inline constexpr int costlyweight = 1000;

void notecostlystatement();
// The costly statements run since the last call.
int takecostlystatements();

// What a file statement does: write a save, read a save or the restart point
// (a load, a restart), or work on a variable file (savenum, loadstring, ...).
enum class FileKind { save, load, variables };

// The file work an ordinary game does in one tick costs no more than any
// statement: the tick's first save and its first load or restart, whatever
// their size (a load of a save made in a cutscene goes on with the save
// statement again), and its first freevariablefiles statements on the
// variable files, the first of any size and all of them together within
// freevariablebytes. So a game's save, or a row of savenum, never moves the
// statements after it into the next tick. File work past that (a script that
// saves and loads without waiting) counts by its bytes, and so does all the
// file work of a tick after one in which it held a source back, so that such
// a script keeps to the pace its bytes give: every filebytesperstatement
// bytes written or read count as one statement, and a file written to the
// disk for good (flushed, as a save is) counts syncbytes more, as flushing a
// small file costs about as much as writing that many bytes. Counted, never
// timed.
inline constexpr int freevariablefiles = 128;
inline constexpr std::uintmax_t freevariablebytes = std::uintmax_t{8} << 20;
inline constexpr std::uintmax_t filebytesperstatement = 8;
inline constexpr std::uintmax_t syncbytes = 16384;

// The bytes of the file at path; none when it cannot be read.
std::uintmax_t filebytes(const std::string& path);

// The file work of the statement running: bytes read and written together;
// synced: a file written was flushed to the disk. A statement that moved no
// byte (a slot without a file) did no file work.
void notefilework(FileKind kind, std::string_view statement, std::uintmax_t bytes, bool synced);

// A new tick, with nothing noted: its file work is free as above, unless file
// work held a source back in the tick before.
void startfilework();
// The schedule held a source back by the file work it charged.
void notefileheld();

// The file work noted since the last call that the tick does not give for
// free, and the last statement that did it.
struct FileWork {
  std::uintmax_t statements = 0;
  std::string statement;
  std::uintmax_t bytes = 0;
  bool synced = false;
};
FileWork takefilework();

}  // namespace qv
