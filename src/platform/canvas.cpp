// Rules shared by every canvas.
#include "platform/canvas.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace qv {

int scenetargetside(int gamewidth, int gameheight) {
  // The larger side decides: 1500 x 800 gives 2048, and any side up to 1024 gives 1024. The bound
  // at 2^30 stops the doubling before int overflows.
  const int side = std::max(gamewidth, gameheight);
  int s = 1024;
  while (s < side && s < (1 << 30)) s *= 2;
  return s;
}

std::string shortdevicename(std::string_view glversion, std::string_view renderer) {
  // "4.5 (Core Profile) Mesa 22.3.6": "4.5"; "4.6.0 NVIDIA 535.54": "4.6".
  std::size_t end = 0, dots = 0;
  // Digits pass, and the first dot passes; the second dot makes `dots` 2 and ends the run, so
  // "4.6.0" gives "4.6".
  while (end < glversion.size() && (std::isdigit(static_cast<unsigned char>(glversion[end])) ||
                                    (glversion[end] == '.' && ++dots < 2)))
    ++end;
  std::string name = "OpenGL";
  if (end > 0) name += " " + std::string(glversion.substr(0, end));
  // "llvmpipe (LLVM 15.0.6, 256 bits)", "NVIDIA GeForce GTX 1080/PCIe/SSE2".
  renderer = renderer.substr(0, std::min(renderer.find(" ("), renderer.find('/')));
  while (!renderer.empty() && renderer.back() == ' ') renderer.remove_suffix(1);
  constexpr std::size_t longest = 32;
  // A name longer than 32 characters is cut at its last space within the first 32, so no word is
  // split. Without such a space, or with one only at the start, it is cut at 32.
  if (renderer.size() > longest) {
    const std::size_t cut = renderer.rfind(' ', longest);
    renderer = renderer.substr(0, cut == std::string_view::npos || cut == 0 ? longest : cut);
  }
  if (!renderer.empty()) name += ", " + std::string(renderer);
  return name;
}

}  // namespace qv
