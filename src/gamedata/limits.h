// The limits on what a game may make the player do: member sizes, image sizes,
// script work per tick, statement lengths and the log's size. They come from limits.cfg beside the
// program; a missing file or key keeps the default.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

inline constexpr const char* limitsfile = "limits.cfg";

struct Limits {
  std::uint64_t membermb = 512;  // media members
  std::uint64_t textmb = 64;     // member texts
  std::uint64_t ratio = 200;
  int side = 16384;
  std::int64_t pixels = std::int64_t{8192} * 8192;
  long long scriptwork = 20000;  // statements of script work in one tick
  std::size_t statementchars = 9999;
  std::size_t expandchars = 65536;
  std::uint64_t logmb = 64;
  std::uint64_t savemb = 64;

  std::uint64_t memberbytes() const { return membermb << 20; }
  std::uint64_t textbytes() const { return textmb << 20; }
  std::uint64_t savebytes() const { return savemb << 20; }
};

Limits& limits();

// Reads the file (missing keys keep their values; a value that is no positive
// whole number throws ConvertError naming the file and key) and hands the
// member and image limits to the zip component and the image decoder.
void readlimits(const std::string& file);
// The same for the limits file found by settingsfile; without one the
// defaults hold.
void loadlimits();

// The folders settings files are looked for in, in their order: the program's
// own and the share folder of an installed program (found from the program's).
std::vector<std::string> settingsfolders();
// The path of a settings file in the first of those folders that holds it;
// empty when there is none.
std::string settingsfile(const std::string& name);

// The bytes of a member text, refused with InOutError naming the file and the
// limit when it is larger than the text limit.
std::string readmembertext(const std::string& path);

}  // namespace qv
