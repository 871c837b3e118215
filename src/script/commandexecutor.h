// The command executor: runs one statement, fetched from a script source or
// composed by the program, by its keyword.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct Command;

// Runs every keyword block whose keyword begins the lower-cased statement. A
// statement that matches no keyword does nothing. A block that fails (a bad
// number, an index outside a table, a file error) is reported in the message
// list and the statement ends there; the game goes on.
void docommand(std::string_view statement);

// The program's own call of one command block, with its fields as values
// (Command's field form: no parsing, no variable expansion), under docommand's
// nesting limit and error boundary and traced by its keyword. The skip mode of
// cutscenes is the caller's to mind: it calls where the block would run anyway.
void runcommand(void (*block)(const Command&), std::string_view keyword,
                std::vector<std::string> fields = {});

// Called with the keyword of every block docommand runs (developer traces and
// tests); an empty function turns it off.
void setcommandtrace(std::function<void(std::string_view keyword)> trace);

}  // namespace qv
