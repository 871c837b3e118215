// The room the frame figures draw: 1280 x 720, a background, a parallax sky
// and 40 objects, registered in the main variables and the image list.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "gamedata/mainvars.h"
#include "host/hostvars.h"
#include "platform/imagelist.h"

namespace qv::figure {

inline constexpr int sw = 1280, sh = 720;
inline constexpr int objects = 40;

// An opaque picture registered as an image-table slot under its key.
inline void addimage(const std::string& key, int w, int h, std::uint32_t argb) {
  // One counter serves every call. It starts at slot 1 and is not reset by buildroom, so a second
  // build continues at slot 43.
  static int slot = 0;
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setargb(x, y, argb);
  Rimg& entry = mv.imagetable[++slot];
  entry.id = imagelist().add(std::move(img), key, false);
  entry.name = key;
  entry.width = w;
  entry.height = h;
}

inline void buildroom() {
  resetmainvars();
  resethostvars();
  mv.screenwidth = sw;
  mv.screenheight = sh;
  mv.viewport = {0, 0, sw, sh};
  hv().monitorwidth = sw;
  hv().monitorheight = sh;
  // 720 / 24 gives cells of 30 pixels.
  mv.cellsize = sh / 24;
  mv.gamestate = "ingame";
  mv.fadestate = FadeState::voll;
  mv.currentroom = 1;
  mv.roomcount = 1;
  Rroom& room = mv.rooms[1];
  room.name = "hall";
  room.width = sw;
  room.deepline1 = 4;
  room.deepline2 = 20;
  room.zoomfactor = 3;
  room.lightist[1] = room.lightist[2] = room.lightist[3] = 230;
  room.paraimage = "sky";
  room.mainimage = "hall";
  addimage("roo_sky", sw, sh, 0xFF203050);
  addimage("roo_hall", sw, sh, 0xFF406040);
  for (int i = 1; i <= objects; ++i) {
    const std::string name = "thing" + std::to_string(i);
    addimage("roo_" + name, 64, 64, 0xFF806040);
    // The object's frame names its image without the "roo_" prefix that its image key has.
    mv.gameobjs[i].frame.edit()[1][1].image1 = name;
    Rroomobj& o = room.objekt.edit()[i];
    o.instance = name;
    o.sourcenum = i;
    o.zustand = 1;
    o.ani_pos[1] = 1;
    // Viewstyle cycles 0, 1, 2, and viewpoint runs 2 to 41 for the 40 objects.
    o.viewstyle = i % 3;
    o.viewpoint = 1 + i % 48;
    // The moduli keep each 64 x 64 object inside the screen: object 1 sits at (97, 53) and object
    // 40 at (3880 % 1216, 2120 % 656) = (232, 152).
    o.position = {static_cast<float>((i * 97) % (sw - 64)),
                  static_cast<float>((i * 53) % (sh - 64))};
    o.lightist.fill(255);
    o.alphaist = 255;
  }
  room.maxobj = objects;
}

}  // namespace qv::figure
