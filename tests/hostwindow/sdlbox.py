#!/usr/bin/env python3
"""Shows SDL's own message box, as the player asks SDL for it: an error box
with the caption and text given. Usage: sdlbox.py CAPTION TEXT (DISPLAY set).
Ends with 0 once the box was shown and closed, with 3 when SDL cannot show it
on this display (no fonts it can use), its reason on standard error."""
import ctypes
import sys

ERROR = 0x10  # SDL_MESSAGEBOX_ERROR


def main():
    sdl = ctypes.CDLL("libSDL2-2.0.so.0")
    sdl.SDL_ShowSimpleMessageBox.argtypes = [ctypes.c_uint32, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_void_p]
    sdl.SDL_GetError.restype = ctypes.c_char_p
    caption, text = sys.argv[1].encode(), sys.argv[2].encode()
    if sdl.SDL_ShowSimpleMessageBox(ERROR, caption, text, None) != 0:
        print(sdl.SDL_GetError().decode(errors="replace"), file=sys.stderr)
        return 3
    return 0


if __name__ == "__main__":
    sys.exit(main())
