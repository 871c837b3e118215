// The system's version from uname.
#include "platform/systeminfo.h"

#include <sys/utsname.h>

#include <cctype>

namespace qv {

std::string osversion() {
  utsname u{};
  if (::uname(&u) != 0) return {};
  // "6.1.0-18-amd64": the digits up to the second dot.
  std::string out;
  int dots = 0;
  for (const char* p = u.release; *p; ++p) {
    if (*p == '.') {
      if (++dots == 2) break;
    } else if (!std::isdigit(static_cast<unsigned char>(*p))) {
      break;
    }
    out += *p;
  }
  return out;
}

}  // namespace qv
