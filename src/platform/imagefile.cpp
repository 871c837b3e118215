// PNG writing through SDL2_image.
#include "platform/imagefile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

namespace qv {

// Writes the PNG to path + ".partial" and renames it onto path only once SDL_image reports
// success. A failed save therefore removes the partial file and leaves whatever was at path
// untouched.
bool saveimagepng(const Image& image, const std::string& path, std::string& error) {
  if (image.empty()) {
    error = path + ": the image is empty";
    return false;
  }
  // The surface wraps the image's own pixels with a pitch of four bytes per pixel, and it is freed
  // before the function returns. The const_cast is needed only because SDL takes a non-const
  // pointer.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(image.pixels.data()), image.width, image.height, 32,
      image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    error = path + ": " + SDL_GetError();
    return false;
  }
  const std::string partial = path + ".partial";
  const bool saved = IMG_SavePNG(surface, partial.c_str()) == 0;
  SDL_FreeSurface(surface);
  if (!saved) {
    error = path + ": " + IMG_GetError();
    std::remove(partial.c_str());
    return false;
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0) {
    error = path + ": cannot be written";
    std::remove(partial.c_str());
    return false;
  }
  return true;
}

}  // namespace qv
