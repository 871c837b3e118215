// Reading and delivering scripted input.
#include "host/eventsfile.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <stdexcept>

#include "gameloop/keyboard.h"
#include "gameloop/mousebuttons.h"
#include "gameloop/pointer.h"

namespace qv {

namespace {

// A row of the table of input forms; args counts the words after the kind, so for mousedown the 3
// covers the button, x and y.
struct Form {
  const char* name;
  ScriptedInput::Kind kind;
  int args;  // after the kind
};

struct ButtonName {
  const char* name;
  MouseButton button;
};

// Names are matched exactly, so case counts: "MBLeft" is rejected.
constexpr ButtonName buttonnames[] = {
    {"mbleft", MouseButton::left}, {"mbright", MouseButton::right}, {"mbmiddle", MouseButton::middle}};

constexpr Form forms[] = {
    {"mousemove", ScriptedInput::mousemove, 2}, {"mousedown", ScriptedInput::mousedown, 3},
    {"mouseup", ScriptedInput::mouseup, 3},     {"keydown", ScriptedInput::keydown, 1},
    {"keyup", ScriptedInput::keyup, 1},         {"keypress", ScriptedInput::keypress, 1},
    {"wheelup", ScriptedInput::wheelup, 0},     {"wheeldown", ScriptedInput::wheeldown, 0},
};

// The whole word must be the number: "12a" and an empty word fail, and so does a value that
// overflows T (from_chars gives result_out_of_range).
template <class T>
bool number(const std::string& text, T& v) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  return !text.empty() && ec == std::errc() && p == end;
}

// words is never empty here, because parseevents skips blank lines.
ScriptedInput parseline(const std::vector<std::string>& words, int lineno) {
  auto fail = [lineno](const std::string& why) -> std::runtime_error {
    return std::runtime_error("line " + std::to_string(lineno) + ": " + why);
  };
  ScriptedInput in;
  if (!number(words[0], in.tick) || in.tick < 0)
    throw fail("\"" + words[0] + "\" is not a tick number (0 or more)");
  if (words.size() < 2) throw fail("the kind of input is missing");
  const auto form = std::find_if(std::begin(forms), std::end(forms),
                                 [&](const Form& f) { return words[1] == f.name; });
  if (form == std::end(forms)) throw fail("unknown input \"" + words[1] + "\"");
  in.kind = form->kind;
  // The count must be exact: "10 wheelup 3" fails with "wheelup takes 0 values".
  if (static_cast<int>(words.size()) != 2 + form->args)
    throw fail(words[1] + " takes " + std::to_string(form->args) + " values");
  std::size_t next = 2;
  // The button word comes first, so x and y follow it: in "5 mousedown mbleft 10 20" next is 3
  // when the position is read.
  if (in.kind == ScriptedInput::mousedown || in.kind == ScriptedInput::mouseup) {
    const std::string& word = words[next++];
    const auto named = std::find_if(std::begin(buttonnames), std::end(buttonnames),
                                    [&](const ButtonName& b) { return word == b.name; });
    if (named == std::end(buttonnames))
      throw fail("\"" + word + "\" is not mbleft, mbright or mbmiddle");
    in.button = named->button;
  }
  // This covers mousemove (2) and both button forms (3).
  if (form->args >= 2) {
    if (!number(words[next], in.x) || !number(words[next + 1], in.y))
      throw fail("the position is not two whole numbers");
  } else if (form->args == 1) {
    const bool key = in.kind != ScriptedInput::keypress;
    // keydown and keyup take 1 to 255, keypress 0 to 65535.
    const int lo = key ? 1 : 0, hi = key ? 255 : 65535;
    if (!number(words[next], in.code) || in.code < lo || in.code > hi)
      throw fail("\"" + words[next] + "\" is not a " + (key ? "virtual-key" : "character") +
                 " code from " + std::to_string(lo) + " to " + std::to_string(hi));
  }
  return in;
}

}  // namespace

std::vector<ScriptedInput> parseevents(std::string_view text) {
  std::vector<ScriptedInput> out;
  std::istringstream lines{std::string(text)};
  std::string line;
  // Blank and comment lines are counted too, so an error names the line as it stands in the file.
  int lineno = 0;
  while (std::getline(lines, line)) {
    ++lineno;
    std::istringstream wordsin(line);
    std::vector<std::string> words;
    for (std::string w; wordsin >> w;) words.push_back(w);
    // Only a first word that starts with '#' makes a comment line: "5 # note" is parsed and fails
    // as an unknown input.
    if (words.empty() || words[0][0] == '#') continue;
    out.push_back(parseline(words, lineno));
  }
  // A stable sort keeps the lines of one tick in file order while sorting the ticks into order.
  std::stable_sort(out.begin(), out.end(),
                   [](const ScriptedInput& a, const ScriptedInput& b) { return a.tick < b.tick; });
  return out;
}

void deliver(const ScriptedInput& in) {
  // The parser keeps codes within 0 to 65535, so this cast loses nothing.
  const auto code = static_cast<std::uint16_t>(in.code);
  switch (in.kind) {
    case ScriptedInput::mousemove: mousemove(0, in.x, in.y); break;
    case ScriptedInput::mousedown: mousedown(in.button, 0, in.x, in.y); break;
    case ScriptedInput::mouseup: mouserelease(in.button, 0, in.x, in.y); break;
    case ScriptedInput::keydown: keydown(code, 0); break;
    case ScriptedInput::keyup: keyup(code); break;
    case ScriptedInput::keypress: keypress(code); break;
    case ScriptedInput::wheelup: wheelup(); break;
    case ScriptedInput::wheeldown: wheeldown(); break;
  }
}

}  // namespace qv
