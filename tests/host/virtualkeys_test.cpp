// SDL keys as the virtual-key codes the game's key handling reads: letters by
// the layout, the keys without a character by their place, the console key of
// German and US keyboards.
#include "platform/virtualkeys.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(VirtualKeys, Table) {
  struct Case {
    int keycode, scancode, vk;
  } cases[] = {
      {SDLK_a, SDL_SCANCODE_A, 65},
      {SDLK_z, SDL_SCANCODE_Y, 90},  // German layout: z sits where US has y
      {SDLK_0, SDL_SCANCODE_0, 48},
      {'&', SDL_SCANCODE_1, 49},  // French layout: the 1 key types &
      {SDLK_F1, SDL_SCANCODE_F1, 112},
      {SDLK_F11, SDL_SCANCODE_F11, 122},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
      {SDLK_HOME, SDL_SCANCODE_HOME, 36},
      {SDLK_PAUSE, SDL_SCANCODE_PAUSE, 19},
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16},
      {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17},
      {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 107},
      {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, 109},
      {SDLK_KP_7, SDL_SCANCODE_KP_7, 103},
      {SDLK_KP_0, SDL_SCANCODE_KP_0, 96},
      {'^', SDL_SCANCODE_GRAVE, 220},         // German: the key left of 1
      {'`', SDL_SCANCODE_GRAVE, 192},         // US: the same key
      {'\\', SDL_SCANCODE_BACKSLASH, 220},    // US backslash
      {0xFC, SDL_SCANCODE_LEFTBRACKET, 186},  // German u umlaut
      {'-', SDL_SCANCODE_SLASH, 189},         // German minus, where US has slash
      {SDLK_UNKNOWN, SDL_SCANCODE_NONUSBACKSLASH, 226},
      {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(virtualkeycode(c.keycode, c.scancode), c.vk) << c.keycode << "/" << c.scancode;
}

}  // namespace
}  // namespace qv
