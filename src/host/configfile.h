// config.cfg in the user folder: V-Sync, Screenmode and Device.
#pragma once

#include <cstdint>
#include <string>

namespace qv {

struct HostConfig {
  bool vsync = false;
  int windowmode = 0;  // 0 full screen, n: a window at n times the game size
  std::uint32_t providerid = 0;
};

// Reads the keys through readkey (so folder becomes the current folder). A
// missing Screenmode is 1 with devmode, else 0; a negative one is 1. Device 0, 1
// or 2 (missing: 0) chooses a provider, another number none. A Screenmode or
// Device that is no whole number throws StartupError; an unreadable file too.
HostConfig readhostconfig(const std::string& folder, bool devmode);

}  // namespace qv
