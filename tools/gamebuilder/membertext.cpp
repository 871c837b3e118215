// Expanding the builder's directives in member texts, and writing text files in
// the game's code page.
#include "membertext.h"

#include <charconv>
#include <fstream>
#include <stdexcept>

#include "gamedata/wholefile.h"
#include "sourcenames.h"
#include "textconversion.h"
#include "walkmapart.h"

namespace qv {

namespace {

// The file's name and lines (line ends removed) and the code page that every plain line is
// converted to, where 0 keeps the UTF-8 text as it is.
struct Source {
  std::string file;
  int codepage = 0;
  std::vector<std::string> lines;
};

[[noreturn]] void fail(const Source& src, std::size_t index, const std::string& why) {
  throw std::runtime_error(src.file + ", line " + std::to_string(index + 1) + ": " + why);
}

int count(const Source& src, std::size_t index, const std::string& text) {
  int n = -1;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The whole text must be the number: "12x" stops parsing before the x, and "-3" parses but falls
  // below 0.
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || n < 0 || n > 100000)
    fail(src, index, "expected a count 0..100000, not \"" + text + "\"");
  return n;
}

// Expands lines [index, end of block) into out; returns the index after the
// block's "@@end" (or the end of the file at the outermost level).
std::size_t expand(const Source& src, std::size_t index, bool nested, const std::string& walkmaps,
                   std::vector<std::string>& out) {
  // Each @@repeat calls this function again for its body with nested set, so the @@end that closes
  // a block is the one that returns.
  while (index < src.lines.size()) {
    const std::string& line = src.lines[index];
    if (!line.starts_with("@@")) {
      try {
        out.push_back(src.codepage == 0 ? line : tocodepage(line, src.codepage));
      } catch (const std::runtime_error& e) {
        fail(src, index, e.what());
      }
      ++index;
      continue;
    }
    // For "@@repeat 3", the first space is at position 8, so word is "repeat" (6 characters from
    // position 2) and arg is "3".
    std::string word = line.substr(
        2, line.find(' ') == std::string::npos ? std::string::npos : line.find(' ') - 2);
    std::string arg = line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
    // This is tested before word, because "@@#note" gives the word "#note", which no other branch
    // matches.
    if (line.starts_with("@@#")) {
      ++index;
    } else if (word == "empty") {
      out.insert(out.end(), static_cast<std::size_t>(count(src, index, arg)), std::string());
      ++index;
    } else if (word == "repeat") {
      int n = count(src, index, arg);
      std::vector<std::string> body;
      // The body is expanded once and copied n times, so with a count of 0 its directives are
      // still checked and index still moves past its @@end.
      std::size_t after = expand(src, index + 1, true, walkmaps, body);
      for (int i = 0; i < n; ++i) out.insert(out.end(), body.begin(), body.end());
      index = after;
    } else if (word == "end") {
      if (!nested) fail(src, index, "@@end without @@repeat");
      return index + 1;
    } else if (word == "walkmap") {
      if (!issourcename(arg)) fail(src, index, "\"" + arg + "\" is not a file name");
      try {
        out.push_back(walkmapline(walkmaps + "/" + arg));
      } catch (const std::runtime_error& e) {
        fail(src, index, e.what());
      }
      ++index;
    } else {
      fail(src, index, "unknown directive \"@@" + word + "\"");
    }
  }
  // The file ended inside a @@repeat, so the message points at the file's last line.
  if (nested) fail(src, src.lines.size() - 1, "@@repeat without @@end");
  return index;
}

}  // namespace

std::vector<std::string> expandmember(const std::string& sourcefile,
                                      const std::string& walkmapfolder, int codepage) {
  Source src{sourcefile, codepage, {}};
  std::ifstream in(sourcefile, std::ios::binary);
  if (!in) throw std::runtime_error(sourcefile + ": cannot be read");
  std::string line;
  while (std::getline(in, line)) {
    // Removes the CR of CRLF files so that it never reaches the output.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    src.lines.push_back(line);
  }
  std::vector<std::string> out;
  expand(src, 0, false, walkmapfolder, out);
  return out;
}

void writetextfile(const std::string& file, const std::vector<std::string>& lines, bool crlf) {
  std::string text;
  // The last line gets a line end too.
  for (const auto& line : lines) text += line + (crlf ? "\r\n" : "\n");
  writewholefile(file, text);  // InOutError is a std::runtime_error too
}

}  // namespace qv
