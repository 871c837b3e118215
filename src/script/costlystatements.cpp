#include "script/costlystatements.h"

#include <filesystem>
#include <system_error>

namespace qv {

namespace {

int costly = 0;
std::uintmax_t filebytes = 0;

std::uintmax_t bytesin(const std::string& path) {
  std::error_code ec;
  const std::uintmax_t n = std::filesystem::file_size(path, ec);
  return ec ? 0 : n;
}

}  // namespace

void notecostlystatement() { ++costly; }

int takecostlystatements() {
  const int n = costly;
  costly = 0;
  return n;
}

void notefileread(const std::string& path) { filebytes += bytesin(path); }

void notefilewritten(const std::string& path, bool synced) {
  filebytes += bytesin(path) + (synced ? syncbytes : 0);
}

std::uintmax_t takefilework() {
  const std::uintmax_t n = filebytes / filebytesperstatement;
  filebytes %= filebytesperstatement;
  return n;
}

}  // namespace qv
