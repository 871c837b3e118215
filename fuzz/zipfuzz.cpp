// libFuzzer target over archive members through the zip layer: the input is an
// archive, listed and extracted whole under small limits into a scratch folder.
// Whatever the bytes, extraction ends, stays within the limits and leaves only
// whole members behind.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/zip.h"

#include "../tests/support/scratchfolder.h"

namespace fs = std::filesystem;

namespace {

// One scratch folder for the whole run, removed when the run ends.
const fs::path& folder() {
  static const qv::test::ScratchFolder scratch;
  static const fs::path f = scratch.path();
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path archive = folder() / "input.zip";
  const fs::path out = folder() / "out";
  std::error_code ec;
  fs::remove_all(out, ec);
  fs::create_directories(out);
  std::ofstream(archive, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  qv::ZipComponent zip;
  zip.limits.maxsize = 1 << 20;
  zip.limits.ratiofrom = 1 << 16;
  zip.setpassword(size > 0 && data[0] % 2 ? "01234567890123456789" : "");
  if (!zip.list(archive.string())) return 0;
  zip.extrbasedir = out.string();
  zip.fspecargs = {"*.*"};
  const qv::ZipReport report = zip.extract();
  // Only the members reported written are in the folder (no temporary file of
  // a refused one), each a file within the size limit.
  for (const auto& e : fs::directory_iterator(out)) {
    if (!e.is_regular_file() || e.file_size() > zip.limits.maxsize) __builtin_trap();
    if (std::find(report.written.begin(), report.written.end(), e.path().filename().string()) ==
        report.written.end())
      __builtin_trap();
  }
  return 0;
}
