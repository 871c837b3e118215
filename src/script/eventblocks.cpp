// Scripts are scanned as one character stream from their start on every event;
// only the end of the text read so far is compared with the header word, so the
// script is never copied. The characters read count as script work. A statement
// of the delivered block longer than a statement may be is kept only to one
// character past that length, enough for the fetcher to refuse it.
#include "script/eventblocks.h"

#include <string>

#include "gamedata/codepage.h"
#include "gamedata/limits.h"
#include "gamedata/mainvars.h"
#include "gamedata/scriptwork.h"
#include "gamedata/textfields.h"

namespace qv {

namespace {

class ScriptChars {
 public:
  explicit ScriptChars(const StringList& script) : script_(script) {}
  ~ScriptChars() { notescriptwork(read_); }
  ScriptChars(const ScriptChars&) = delete;
  ScriptChars& operator=(const ScriptChars&) = delete;

  bool peek(char& c) {
    while (line_ < script_.size()) {
      if (col_ < script_[line_].size()) {
        c = script_[line_][col_];
        return true;
      }
      ++line_;
      col_ = 0;
      trails_.newline();
    }
    return false;
  }
  bool next(char& c) {
    if (!peek(c)) return false;
    ++col_;
    ++read_;
    trail_ = trails_.trail(static_cast<unsigned char>(c));
    return true;
  }
  // Whether the character next() gave last is the trail byte of a double-byte
  // character: never a brace, a bracket or a letter of a word.
  bool trail() const { return trail_; }

 private:
  const StringList& script_;
  std::size_t line_ = 0;
  std::size_t col_ = 0;
  std::size_t read_ = 0;
  TrailBytes trails_;
  bool trail_ = false;
};

// Appends the characters of a block or statement, each statement (up to its
// ")", braces not counted) cut to one character past the longest allowed.
class BoundedText {
 public:
  explicit BoundedText(std::string& out) : out_(out), keep_(limits().statementchars + 1) {}
  void add(char c, bool trail) {
    if (trail) {
      // With its lead byte, or left out with it.
      if (length_ <= keep_) out_.push_back(c);
      return;
    }
    if (c != '{' && c != '}') {
      if (length_ == 0 && c == ' ') {
        out_.push_back(c);
        return;
      }
      if (++length_ > keep_ && c != ')') return;
      if (c == ')') length_ = 0;
    }
    out_.push_back(c);
  }

 private:
  std::string& out_;
  std::size_t keep_;
  std::size_t length_ = 0;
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
  BoundedText text(result);
  bool first = true;
  for (;;) {
    char c = 0;
    while (chars.peek(c) && c == ' ') chars.next(c);
    if (!chars.next(c)) break;

    const std::size_t start = result.size();
    text.add(c, chars.trail());
    if (c == '{' && !chars.trail()) {
      int depth = 1;
      while (depth > 0 && chars.next(c)) {
        text.add(c, chars.trail());
        if (chars.trail()) continue;
        if (c == '{') ++depth;
        if (c == '}') --depth;
      }
      if (first && depth == 0) result.pop_back();
    } else {
      while (c != ')' && chars.next(c)) text.add(c, chars.trail());
    }
    first = false;
    if (lowercase(std::string_view(result).substr(start, 2)) != "if") break;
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
    // A trail byte stands in the tail as no letter, so no word ends in it.
    tail.push_back(chars.trail() ? '\x01' : c);
    if (tail.size() > 64) tail.erase(0, tail.size() - 16);
    if (!endswithword(tail, header) || precededbygoto(tail, header)) continue;

    // The header word wherever it stands, up to the next ")"; one longer than
    // a statement may be is read past, not kept.
    std::string running(header);
    const std::size_t keep = limits().statementchars + 1;
    bool closed = false;
    while (!closed && chars.next(c)) {
      closed = c == ')';
      if (running.size() < keep || closed) running.push_back(c);
    }
    if (!closed) return;
    if (running.size() > keep) {
      tail = running.substr(running.size() - 16);
      continue;
    }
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
