// What the commands share: the statement with its argument fields, the wait
// counter of the context a statement runs in, script times, "self" and the
// skip mode of cutscenes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

// One statement as a command block sees it.
struct Command {
  explicit Command(std::string_view statement);
  // The program's own statement keyword(field1;field2;...): each field is a
  // value as it is, never split at ';', unquoted or variable-expanded, so a
  // name from game data with ';', ')', quotes or brackets stays that name.
  Command(std::string_view keyword, std::vector<std::string> fields);
  // text may point into the command itself.
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  std::string_view text;  // as passed to docommand
  std::string lower;      // the whole statement lower-cased: keywords are matched on it
  std::string arg;        // bracket argument with its letters unchanged

  // Field n of the argument, trimmed, one pair of quotes removed.
  std::string field(int n) const;
  // Field n with variables expanded (integer form), then lower-cased: the form
  // in which names of variables, rooms, characters and objects are compared.
  // A field of the program's own statement is only lower-cased.
  std::string name(int n) const;
  // The whole argument the same way.
  std::string wholename() const;

 private:
  bool given = false;               // built from fields
  std::vector<std::string> fields;  // the fields of a built statement
  std::string built;                // the text of a built statement
};

// The wait counter of the running context: the function's own counter in a
// function, the loop or main-script counter in those, else waitcount. Null
// when currentfunction names no function slot.
int* waitcounter();
// Makes the running source wait; a negative count waits nothing.
void waitticks(int ticks);

// Seconds as scripts write them ("1.5", "0,25", "[t]"; variables expanded in
// their real form) to logic ticks: seconds x 50, halves to even. A negative
// time is 0 ticks. Text that is no time throws ConvertError.
int secondstoticks(std::string_view text);
// Milliseconds to ticks: ms / 20, halves to even; negative gives 0.
int millistoticks(long long ms);

// calcexpr with start as the value that a leading operator continues from.
std::string evaluatefrom(double start, std::string_view expr);

// The player is skipping the running cutscene.
bool skippingcutscene();
// Ends the skipping: jumpover cleared, then the music and room statements that
// waited in cutmode run, music first, and are emptied.
void endskip();

// "self" names the character whose cell script runs (contextchar), else the
// controlled character; any other name is returned as it is.
std::string selfname(std::string_view name);

}  // namespace qv
