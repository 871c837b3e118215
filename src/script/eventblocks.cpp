// Scripts are scanned as one character stream from their start on every event;
// only the end of the text read so far is compared with the header word, so the
// script is never copied.
#include "script/eventblocks.h"

#include <string>

#include "gamedata/mainvars.h"
#include "gamedata/textfields.h"

namespace qv {

namespace {

class ScriptChars {
 public:
  explicit ScriptChars(const StringList& script) : script_(script) {}

  bool peek(char& c) {
    while (line_ < script_.size()) {
      if (col_ < script_[line_].size()) {
        c = script_[line_][col_];
        return true;
      }
      ++line_;
      col_ = 0;
    }
    return false;
  }
  bool next(char& c) {
    if (!peek(c)) return false;
    ++col_;
    return true;
  }

 private:
  const StringList& script_;
  std::size_t line_ = 0;
  std::size_t col_ = 0;
};

bool endswithword(const std::string& text, std::string_view word) {
  if (text.size() < word.size()) return false;
  return lowercase(std::string_view(text).substr(text.size() - word.size())) == word;
}

bool precededbygoto(const std::string& text, std::string_view word) {
  if (text.size() < word.size() + 4) return false;
  return lowercase(std::string_view(text).substr(text.size() - word.size() - 4, 4)) == "goto";
}

// The statement or block after a header. A block given directly loses its
// closing brace; a condition carries what it governs (the next statement or
// the whole block, braces kept).
std::string readbody(ScriptChars& chars) {
  std::string result;
  bool first = true;
  for (;;) {
    char c = 0;
    while (chars.peek(c) && c == ' ') chars.next(c);
    if (!chars.next(c)) break;

    std::string piece(1, c);
    if (c == '{') {
      int depth = 1;
      while (depth > 0 && chars.next(c)) {
        piece.push_back(c);
        if (c == '{') ++depth;
        if (c == '}') --depth;
      }
      if (first && depth == 0) piece.pop_back();
    } else {
      while (c != ')' && chars.next(c)) piece.push_back(c);
    }
    result += piece;
    first = false;
    if (lowercase(std::string_view(piece).substr(0, 2)) != "if") break;
  }
  return result;
}

void deliver(std::string block, std::string_view event, bool single, std::string_view header) {
  if (single) {
    (header == "on" ? mv.pendinghandler : mv.textsceneblock) = std::move(block);
  } else if (event == "loop1") {
    mv.loop1list.push_back(std::move(block));
  } else if (event == "loop2") {
    mv.loop2list.push_back(std::move(block));
  } else if (event == "enter" || event == "exit") {
    mv.enterexitqueue.push_back(std::move(block));
  } else {
    mv.eventqueue.push_back(std::move(block));
  }
}

}  // namespace

void getevent(const StringList& script, std::string_view event, bool single,
              std::string_view header) {
  if (event.empty() || header.empty()) return;
  ScriptChars chars(script);
  std::string tail;  // the end of the text read so far
  char c = 0;
  while (chars.next(c)) {
    tail.push_back(c);
    if (tail.size() > 64) tail.erase(0, tail.size() - 16);
    if (!endswithword(tail, header) || precededbygoto(tail, header)) continue;

    // The header word wherever it stands, up to the next ")".
    std::string running(header);
    bool closed = false;
    while (!closed && chars.next(c)) {
      running.push_back(c);
      closed = c == ')';
    }
    if (!closed) return;
    const std::string arg = bracketarg(running);
    const std::string name = getfield(arg, 1);
    const bool matches =
        name == event || (header == "row" && std::string_view(name).substr(0, 1) == event);
    if (matches) {
      if (header == "row") mv.rowheader = arg;
      std::string block = readbody(chars);
      if (!block.empty()) deliver(std::move(block), event, single, header);
      return;
    }
    tail = running.size() > 16 ? running.substr(running.size() - 16) : running;
  }
}

}  // namespace qv
