// Variables in square brackets, the integer expression evaluator and the
// references into the current language's text lists.
#include "gamedata/expressions.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <span>
#include <utility>

#include "gamedata/clock.h"
#include "gamedata/codepage.h"
#include "gamedata/errors.h"
#include "gamedata/langlists.h"
#include "gamedata/limits.h"
#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/numbers.h"
#include "gamedata/scriptwork.h"
#include "gamedata/textfields.h"

namespace qv {

namespace {

const Rroomchar* roomcharnamed(std::string_view instance) {
  if (instance.empty()) return nullptr;  // free slots have no instance
  for (long i = 1; i <= maxroomchars; ++i) {
    const Rroomchar& c = std::as_const(mv.roomchars)[i];
    if (c.instance == instance) return &c;
  }
  return nullptr;
}

// The placed object of that instance name; a later room wins over an earlier.
const Rroomobj* roomobjnamed(std::string_view instance) {
  if (instance.empty()) return nullptr;
  const Rroomobj* found = nullptr;
  int rooms = std::min(mv.roomcount, maxrooms);
  for (long r = 1; r <= rooms; ++r) {
    const Rroom& room = std::as_const(mv.rooms)[r];
    if (!room.objekt.allocated()) continue;
    int slots = std::min(room.maxobj, maxroomobjs);
    for (long o = 1; o <= slots; ++o) {
      if (room.objekt[o].instance == instance) {
        found = &room.objekt[o];
        break;
      }
    }
  }
  return found;
}

std::string twodigits(int v) { return (v >= 0 && v < 10 ? "0" : "") + inttostr(v); }

// A coordinate as a whole number; one no integer can hold reads as 0.
std::string roundedtext(double v) {
  double r = roundhalfeven(v);
  if (!std::isfinite(r) || std::fabs(r) > 9e18) return "0";
  return inttostr(static_cast<long long>(r));
}

std::string charcoord(const Rroomchar* c, bool y) {
  if (!c) return {};
  return roundedtext(y ? double(c->position.y) - double(c->walkpixel.y)
                       : double(c->position.x) - double(c->walkpixel.x));
}

std::string objcoord(const Rroomobj* o, bool y) {
  if (!o) return {};
  return roundedtext(y ? o->position.y : o->position.x);
}

bool startswith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

const Rroom* currentroomrecord() {
  if (mv.currentroom <= 0 || mv.currentroom > maxrooms) return nullptr;
  return &std::as_const(mv.rooms)[mv.currentroom];
}

// The value of a built-in name, empty when the name is none of them (or has
// no value now), so that the variable lookup runs.
std::string builtin(const std::string& name, bool withobjstate) {
  const bool nofocus = mv.focuschar == "\"none\"";
  if (name == "mousex") return inttostr(mv.mousexy.x);
  if (name == "mousey") return inttostr(mv.mousexy.y);
  if (name == "charx" || name == "chary")
    return nofocus ? "0" : charcoord(roomcharnamed(mv.focuschar), name == "chary");
  if (startswith(name, "charx:")) return charcoord(roomcharnamed(name.substr(6)), false);
  if (startswith(name, "chary:")) return charcoord(roomcharnamed(name.substr(6)), true);
  if (withobjstate && startswith(name, "obj:")) {
    const Rroomobj* o = roomobjnamed(name.substr(4));
    return o ? inttostr(o->zustand) : std::string();
  }
  if (startswith(name, "objx:")) return objcoord(roomobjnamed(name.substr(5)), false);
  if (startswith(name, "objy:")) return objcoord(roomobjnamed(name.substr(5)), true);
  if (name == "charzoom") {
    if (nofocus) return "0";
    const Rroomchar* c = roomcharnamed(mv.focuschar);
    return c ? realtostr(c->zoom) : std::string();
  }
  if (startswith(name, "charzoom:")) {
    const Rroomchar* c = roomcharnamed(name.substr(9));
    return c ? realtostr(c->zoom) : std::string();
  }
  if (name == "hour") return inttostr(timepart(1));
  if (name == "minute") return twodigits(timepart(2));
  if (name == "second") return twodigits(timepart(3));
  if (name == "year") return inttostr(datepart(1));
  if (name == "month") return inttostr(datepart(2));
  if (name == "day") return inttostr(datepart(3));
  if (name == "leftbracket") return "(";
  if (name == "rightbracket") return ")";
  if (name == "actiontext") return mv.actiontext;
  if (name == "currentroom") {
    const Rroom* room = currentroomrecord();
    if (!room) return {};
    std::string s = room->name;
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
  }
  if (name == "roomx" || name == "roomy") {
    const Rroom* room = currentroomrecord();
    if (!room || mv.cellsize <= 0) return {};  // no walk-map cells yet
    return inttostr((name == "roomy" ? room->position.y : room->position.x) / mv.cellsize);
  }
  return {};
}

// One name in brackets, already lower-cased (and expanded when nested); a text
// variable gives at most room + 1 of its characters. Looking the name up reads
// its characters once, which counts as script work.
std::string evaluatename(const std::string& name, bool realflag, bool full, std::size_t room) {
  std::string value = builtin(name, full);
  bool keepempty = false;
  if (value.empty() && !name.empty()) {
    if (const int i = gameintslot(name); i > 0) {
      const Rgameint& v = std::as_const(mv.gameints)[i];
      if (v.isstring) {
        value = v.text.substr(0, room + 1);
        keepempty = true;
      } else {
        value = realflag ? realtostr(v.kommawert) : inttostr(v.wert);
      }
    }
    notescriptwork(name.size());
  }
  if (name == "empty") return {};
  if (full && value.empty() && !keepempty && name != "actiontext" && name != "currentroom")
    return "0";
  return value;
}

// Cuts the expanded text to the longest allowed and says so; false once it is cut.
bool withinlimit(std::string& out) {
  const std::size_t limit = limits().expandchars;
  if (out.size() <= limit) return true;
  out.resize(charfloor(out, limit));
  logengine("The variables of a text expand to more than " + std::to_string(limit) +
            " characters; the rest is left out");
  return false;
}

// full: the expandvars pass (one inner level, obj:name, "0" default, "~");
// otherwise the plain pass of expandvars1. The result has at most the
// expansion limit's characters.
std::string expandpass(std::string_view text, bool realflag, bool full) {
  std::string out;
  bool nested = false;  // an inner level seen anywhere earlier in the text
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '[') {
      // Up to the next name, the text is taken as it stands.
      const std::size_t next = std::min(findchar(text, '[', i), text.size());
      out.append(text.substr(i, next - i));
      i = next;
      if (!withinlimit(out)) break;
      continue;
    }
    ++i;
    std::string name;
    bool inner = false, closed = false;
    for (; i < text.size(); ++i) {
      char c = text[i];
      if (charsize(text, i) == 2) {
        name += text.substr(i++, 2);
        continue;
      }
      if (c == ']' && !inner) {
        closed = true;
        ++i;
        break;
      }
      if (full && c == '[') {
        inner = nested = true;
      } else if (c == ']') {
        inner = false;
      }
      name += c;
    }
    if (!closed) break;  // a name still open at the end is dropped
    name = lowercase(name);
    if (nested) name = expandpass(name, false, false);
    out += evaluatename(name, realflag, full, limits().expandchars - std::min(out.size(), limits().expandchars));
    if (!withinlimit(out)) break;
  }
  if (full && !text.empty() && text[0] == '[' && !out.empty() && out[0] == '-') out[0] = '~';
  return out;
}

bool isoperator(char c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == ':'; }

constexpr int maxoperators = 24;

}  // namespace

std::string expandvars(std::string_view text, bool realflag) {
  return expandpass(text, realflag, true);
}

std::string expandvars1(std::string_view text, bool realflag) {
  return expandpass(text, realflag, false);
}

std::string calcexpr(std::string_view text) {
  notescriptwork(evaluationwork);
  std::string t;
  for (char c : expandvars(text, true))
    if (c != ' ') t += c;
  if (t.empty()) return "0";

  if (isoperator(t[0])) t = realtostr(mv.exprresult) + t;  // relative to the current value
  std::string prefix;
  if (t[0] == '<' || t[0] == '>') {
    prefix = t.substr(0, 1);
    t.erase(0, 1);
  }
  if (!t.empty() && t[0] == '~') t[0] = '-';

  // A sign at the start or right after an operator belongs to its number.
  std::array<double, maxoperators + 1> operands{};
  std::array<char, maxoperators> operators{};
  int count = 0;
  std::size_t start = 0;
  for (std::size_t p = 0; p < t.size(); ++p) {
    if (!isoperator(t[p]) || p == start) continue;
    if (count == maxoperators)
      throw ConvertError("the expression '" + std::string(text) + "' has more than " +
                         inttostr(maxoperators) + " operators");
    operands[count] = strtoreal(std::string_view(t).substr(start, p - start));
    operators[count++] = t[p];
    start = p + 1;
  }
  operands[count] = start < t.size() ? strtoreal(std::string_view(t).substr(start)) : 0.0;

  // "*", "/" and ":" bind a term; the terms are then added left to right.
  double sum = 0, term = operands[0];
  char sign = '+';
  for (int k = 0; k < count; ++k) {
    double next = operands[k + 1];
    switch (operators[k]) {
      case '*':
        term *= next;
        break;
      case '/':
        term /= next;
        break;
      case ':':
        term = roundhalfeven(term / next);
        break;
      default:
        sum = sign == '+' ? sum + term : sum - term;
        sign = operators[k];
        term = next;
    }
  }
  double value = sign == '+' ? sum + term : sum - term;

  double rounded = roundhalfeven(value);
  if (!std::isfinite(rounded) || rounded < INT_MIN || rounded > INT_MAX) {
    logengine("Warning : the expression " + std::string(text) +
              " has no integer value (division by zero or overflow), 0 is used");
    mv.exprrounded = 0;
    return prefix + "0";
  }
  mv.exprrounded = roundhalfeven(value * 1000) / 1000;
  return prefix + inttostr(static_cast<long long>(rounded));
}

std::string langrow(std::string_view text) { return langtext(text, "row"); }

namespace {

// The entry a "|#" reference names in the current language's list of kind;
// index is -1 for a text that is no reference, entry null when the list ends
// before it.
struct LangEntry {
  int index = -1;
  const std::string* entry = nullptr;
};

LangEntry langentry(std::string_view text, std::string_view kind) {
  if (text.substr(0, 2) != "|#") return {};
  std::string_view digits = text.substr(2, 5);
  for (char c : digits)
    if (c < '0' || c > '9')
      throw ConvertError("'" + std::string(digits) + "' is not a valid integer value");
  if (digits.empty()) throw ConvertError("'' is not a valid integer value");
  const int n = strtoint(digits);

  const RLang& lang = mv.langnum == 0 ? mv.originlang : std::as_const(mv.langs)[mv.langnum];
  // Every list but the last, the commands, holds texts.
  const auto texts = std::span(langlists).first(std::size(langlists) - 1);
  const auto named = std::find_if(texts.begin(), texts.end(), [&](const RLangList& l) { return kind == l.name; });
  if (named == texts.end()) throw ListError("no language list named " + std::string(kind));
  const StringList& list = lang.*named->list;
  if (n >= static_cast<int>(list.size())) return {n, nullptr};
  return {n, &list[static_cast<std::size_t>(n)]};
}

}  // namespace

std::string langtext(std::string_view text, std::string_view kind) {
  const LangEntry e = langentry(text, kind);
  if (e.index < 0) return std::string(text);
  if (e.entry == nullptr) throw ListError("List index out of bounds (" + inttostr(e.index) + ")");
  return *e.entry;
}

std::string langvoice(std::string_view text, std::string_view kind) {
  const LangEntry e = langentry(text, kind);
  if (e.index < 0) return std::string(text);
  return e.entry == nullptr ? std::string() : *e.entry;
}

}  // namespace qv
