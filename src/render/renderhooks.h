// Routines of neighbouring layers that the renderer calls and that are built
// elsewhere; each holds a stand-in until its layer fills it in.
#pragma once

#include <functional>
#include <string_view>

#include "gamedata/basetypes.h"

namespace qv {

struct RenderHooks {
  // The start-up states moved on by one drawn frame (the loading screen's fade,
  // "preloading" to "loading", "loadingdone" to "ingame"), and the loading
  // screen's alpha 0..255 it keeps. Stand-ins: nothing moves, alpha 0.
  std::function<void()> framestate = [] {};
  std::function<int()> loadingalpha = [] { return 0; };
  // The full-screen effects and widescreen bars drawn over the room, and the
  // room-transition patterns and cross-fade drawn in every state. Stand-ins:
  // nothing drawn.
  std::function<void()> fullscreeneffects = [] {};
  std::function<void()> transitions = [] {};
  // The animation a wall mirror shows for animation anim of a character type
  // (talk: the character's speaktime). Stand-in: the animation itself.
  std::function<int(int anim, int chartype, int talk)> charanimslot =
      [](int anim, int, int) { return anim; };
  // Width in pixels of a text in a game font (1..99) or the system font (100).
  // Stand-in: 0.
  std::function<int(std::string_view text, int font)> textwidth =
      [](std::string_view, int) { return 0; };
  // One line of text; colour 0x00BBGGRR, alpha 0..255, align 0 left, 1 centre,
  // 2 right of x. Stand-in: nothing drawn.
  std::function<void(std::string_view text, TColor colour, int font, double x, double y,
                     int alpha, int align)>
      drawtext = [](std::string_view, TColor, int, double, double, int, int) {};
};

RenderHooks& renderhooks();

}  // namespace qv
