// The system's version from uname, and its touch devices from SDL.
#include "platform/systeminfo.h"

#include <SDL.h>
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

unsigned touchcapabilities() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return 0;
  unsigned caps = 0;
  const int n = SDL_GetNumTouchDevices();
  for (int i = 0; i < n; ++i) {
    const SDL_TouchID id = SDL_GetTouchDevice(i);
    caps |= SDL_GetTouchDeviceType(id) == SDL_TOUCH_DEVICE_DIRECT ? 0x2u : 0x4u;
  }
  if (caps != 0) caps |= 0x40u;
  return caps;
}

}  // namespace qv
