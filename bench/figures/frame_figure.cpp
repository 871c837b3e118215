// One 1920 x 1080 frame on the OpenGL canvas, waited for to the finished
// picture: the frame composed into the window as the player does it, then the
// scene's textured quads into the scene target and the interface into the
// overlay target; against the same quads drawn straight into the window in the same process.
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "figure.h"
#include "gamedata/mainvars.h"
#include "host/compose.h"
#include "host/device.h"
#include "offscreengl.h"
#include "platform/glcanvas.h"
#include "platform/imagelist.h"
#include "screenstate.h"

namespace {

constexpr int width = 1920, height = 1080;
constexpr std::uint32_t white = 0xFFFFFFFFu;

// An image with an opaque middle and soft, half-transparent edges, as sprites have.
qv::Image sprite(int w, int h, std::uint32_t colour, int edge) {
  qv::Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int d = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
      const std::uint32_t a = d >= edge ? 255u : static_cast<std::uint32_t>(255 * d / edge);
      img.setargb(x, y, a << 24 | ((colour & 0xFFFFFFu) ^ static_cast<std::uint32_t>((x ^ y) & 0x1F)));
    }
  return img;
}

struct Drawn {
  int image;
  qv::Quad dest;
};

struct Scene {
  std::vector<Drawn> world;      // room background, objects and characters
  std::vector<Drawn> interface;  // the interface bar, an inventory row, the pointer
};

Scene makescene(qv::ImageList& images) {
  Scene s;
  const int background = images.add(sprite(width, height, 0xFF405060, 1), "background", false);
  s.world.push_back({background, qv::rectquad(0, 0, width, height)});
  const int tree = images.add(sprite(400, 700, 0xFF204020, 24), "tree", false);
  const int person = images.add(sprite(120, 300, 0xFFA07050, 8), "person", false);
  const int object = images.add(sprite(64, 64, 0xFFC0C040, 6), "object", false);
  for (int i = 0; i < 3; ++i)
    s.world.push_back({tree, qv::boundsquad(100 + 600 * i, 200, 400, 700)});
  for (int i = 0; i < 6; ++i)
    s.world.push_back({person, qv::boundsquad(150 + 280 * i, 600 + 20 * (i % 3), 120, 300)});
  for (int i = 0; i < 20; ++i)
    s.world.push_back({object, qv::boundsquad(60 + 90 * i, 500 + 37 * (i % 5), 64, 64)});
  const int bar = images.add(sprite(width, 120, 0xFF302030, 4), "bar", false);
  const int slot = images.add(sprite(80, 80, 0xFF806040, 4), "slot", false);
  const int pointer = images.add(sprite(32, 32, 0xFFFFFFFF, 2), "pointer", false);
  s.interface.push_back({bar, qv::boundsquad(0, height - 120, width, 120)});
  for (int i = 0; i < 10; ++i)
    s.interface.push_back({slot, qv::boundsquad(400 + 100 * i, height - 100, 80, 80)});
  s.interface.push_back({pointer, qv::boundsquad(900, 400, 32, 32)});
  return s;
}

void draw(qv::Canvas& canvas, qv::ImageList& images, const std::vector<Drawn>& quads) {
  for (const Drawn& d : quads) {
    canvas.useimage(d.image, qv::rectquad(0, 0, images.width(d.image), images.height(d.image)));
    canvas.texmap(d.dest, qv::colors4(white), qv::beNormal);
  }
}

}  // namespace

int main() {
  qv::ImageList images;
  qv::figure::OffscreenGl gl = qv::figure::offscreengl(images, width, height, "frame");
  if (!gl) return 1;
  auto& window = gl.window;
  auto& canvas = gl.canvas;
  qv::figure::ingamescreen(width, height);
  qv::createrendertargets(*canvas);
  const Scene scene = makescene(images);

  // As the player does it without effects: the frame drawn last is composed,
  // and the new one is drawn over the targets it was shown from.
  auto frame = [&] {
    canvas->beginwindow(0xFF000000u, true);
    qv::composeframe(*canvas);
    canvas->begintarget(qv::mv.scenetarget + qv::mv.frameparity, 0, true);
    draw(*canvas, images, scene.world);
    canvas->begintarget(qv::mv.overlaytarget + qv::mv.frameparity, 0, true);
    draw(*canvas, images, scene.interface);
    canvas->flush();
    glFinish();
    window->present();
  };
  auto direct = [&] {
    canvas->beginwindow(0xFF000000u, true);
    draw(*canvas, images, scene.world);
    draw(*canvas, images, scene.interface);
    canvas->flush();
    glFinish();
    window->present();
  };
  // Uploads, target storage and the driver's shader variants come first.
  for (int i = 0; i < 3; ++i) {
    frame();
    direct();
  }
  const double r = qv::figure::ratio(40, frame, direct);
  return qv::figure::print("frame", r, 1.6) ? 0 : 1;
}
