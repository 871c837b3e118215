// The main window's own state: the configuration read at start-up, the monitor,
// the window's geometry and the device-failure flag. The game's state is in mv.
#pragma once

#include <cstdint>
#include <string>

#include "gamedata/basetypes.h"

namespace qv {

// Graphics providers chosen by config.cfg "Device"; all three are drawn by our
// OpenGL canvas. 0 selects none, and the device then fails to start.
inline constexpr std::uint32_t provideropengl = 0x2F000000u;
inline constexpr std::uint32_t providerdirect3d9 = 0x10000900u;
inline constexpr std::uint32_t providerdirect3d11 = 0x10000B00u;

// Where the main window goes and where the game picture goes inside it.
struct WindowGeometry {
  bool fullscreen = false;  // borderless, the whole first monitor
  int clientwidth = 698;
  int clientheight = 432;
  int left = -1;  // -1: centred
  int top = -1;
  int multiple = 1;  // a window's times the game size; 0 for full screen
  TRect viewport;
  int monitoraspect = 0;  // round(width / height x 100)
  int gameaspect = 0;
};

struct HostVars {
  std::string title;  // line 1 of game.nfo as read (caption and task-bar text)
  bool vsync = false;
  std::uint32_t providerid = 0;
  int monitorwidth = 0;
  int monitorheight = 0;
  WindowGeometry geometry;
  bool devicefailshown = false;
};

HostVars& hv();
void resethostvars();

}  // namespace qv
