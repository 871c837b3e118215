// Reading a member text of the game data line by line, with the errors and
// warnings of a load: each names the member, the line and the reason.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "gamedata/basetypes.h"

namespace qv {

// A member that cannot be read: line 0 means the member as a whole.
struct LoadError : std::runtime_error {
  LoadError(std::string member, int line, std::string reason);
  std::string member;
  int line;
  std::string reason;
};

// The lines of a text: CR LF, LF and a lone CR each end a line; a final line
// end adds no empty line.
StringList splitlines(std::string_view text);

class MemberReader {
 public:
  MemberReader(std::string member, const StringList& lines) : member_(std::move(member)), lines_(lines) {}

  bool atend() const { return pos_ >= lines_.size(); }
  // The next line; at the end of the member a LoadError saying what was due.
  const std::string& next(std::string_view expected = "more lines");
  // The next line when there is one, else nullptr.
  const std::string* nextifany();
  void skip(int n, std::string_view expected = "more lines");
  // Number (from 1) of the line read last.
  int lineno() const { return static_cast<int>(pos_); }
  const std::string& member() const { return member_; }

  [[noreturn]] void fail(std::string reason) const;
  // A warning about the line read last, on the message list.
  void warn(std::string_view reason) const;

  // Conversions that fail with a LoadError at the line read last.
  int toint(std::string_view text) const;    // decimal, or "$" and hexadecimal
  bool totruth(std::string_view text) const;  // an integer, 0 false
  double toreal(std::string_view text) const;  // "," or "." as separator

 private:
  std::string member_;
  const StringList& lines_;
  std::size_t pos_ = 0;
};

// Text from position p (from 1), up to n characters; empty beyond the end.
std::string frompos(std::string_view line, std::size_t p, std::size_t n = 999);
bool startswith(std::string_view line, std::string_view head);

// Warns once when a table is full: the first element beyond its capacity.
class CapacityGuard {
 public:
  CapacityGuard(const MemberReader& r, std::string what, int capacity)
      : r_(r), what_(std::move(what)), capacity_(capacity) {}
  // True when slot n fits; otherwise one warning for the first such n.
  bool fits(int n);

 private:
  const MemberReader& r_;
  std::string what_;
  int capacity_;
  bool warned_ = false;
};

}  // namespace qv
