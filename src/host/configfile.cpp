// Reading config.cfg.
#include "host/configfile.h"

#include "gamedata/codepage.h"
#include "gamedata/errors.h"
#include "gamedata/keyvaluefile.h"
#include "gamedata/numbers.h"
#include "host/hostvars.h"
#include "host/startuperror.h"

namespace qv {

namespace {

constexpr const char* configname = "config.cfg";

std::string value(const std::string& folder, const char* key) {
  try {
    return readkey(configname, folder, key);
  } catch (const InOutError& e) {
    throw StartupError(e.what());
  }
}

// The value as the message shows it, in UTF-8 (the file is in the game's code
// page): control bytes (a NUL would end the message where it stands) as \xNN,
// and the backslash doubled so that an escape is told from the bytes
// themselves. A character of two bytes stays whole, its trail byte no
// backslash.
std::string shown(const std::string& v) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < v.size(); i += charsize(v, i)) {
    const auto b = static_cast<unsigned char>(v[i]);
    if (charsize(v, i) == 2) {
      out += v.substr(i, 2);
    } else if (b == '\\') {
      out += "\\\\";
    } else if (b < 0x20 || b == 0x7f) {
      out += "\\x";
      out += digits[b >> 4];
      out += digits[b & 15];
    } else {
      out += v[i];
    }
  }
  return toutf8(out);
}

int number(const std::string& folder, const char* key) {
  const std::string v = value(folder, key);
  try {
    return strtoint(v);
  } catch (const ConvertError&) {
    throw StartupError(folder + "/" + configname + ": " + key + " \"" + shown(v) +
                       "\" is not a whole number");
  }
}

}  // namespace

HostConfig readhostconfig(const std::string& folder, bool devmode) {
  HostConfig c;
  c.vsync = value(folder, "V-Sync") == "1";

  // readkey gives "-1" for a missing key.
  const int mode = number(folder, "Screenmode");
  if (mode == -1)
    c.windowmode = devmode ? 1 : 0;
  else
    c.windowmode = mode < 0 ? 1 : mode;

  int device = number(folder, "Device");
  if (device == -1) device = 0;
  switch (device) {
    case 0: c.providerid = provideropengl; break;
    case 1: c.providerid = providerdirect3d9; break;
    case 2: c.providerid = providerdirect3d11; break;
    default: c.providerid = 0; break;
  }
  return c;
}

}  // namespace qv
