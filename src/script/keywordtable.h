// The command keywords in the order docommand tests them, each with its block.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace qv {

struct Command;

// What a block does while the player skips a cutscene.
enum class InSkip : std::uint8_t {
  runs,        // runs as always (blocks that take time finish at once themselves)
  ignored,     // does nothing
  deferroom,   // the lower-cased statement waits in cutmode.lastroom for "stopskip"
  defermusic,  // the lower-cased statement waits in cutmode.lastmusic
};

struct Keyword {
  std::string_view word;
  std::string_view alias;                    // a second keyword sharing the block
  std::array<std::string_view, 2> excludes;  // longer keywords this one must not take
  void (*run)(const Command&);
  InSkip inskip;

  // A keyword matches a lower-cased statement that begins with it.
  bool matches(std::string_view lower) const;
};

std::span<const Keyword> keywordtable();

// The keywords, in the table's order, that a lower-cased statement can match:
// those whose keyword or alias begins with its first two characters.
std::span<const Keyword* const> keywordsfor(std::string_view lower);

}  // namespace qv
