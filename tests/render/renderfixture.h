// A small room for renderer tests: a recording canvas, images registered by key
// with their sizes, object and character types with one frame, and helpers to
// place them and to read back which images were drawn.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gamedata/imageregistry.h"
#include "gamedata/mainvars.h"
#include "gamedata/systemfont.h"
#include "platform/imagelist.h"
#include "platform/recordingcanvas.h"
#include "render/drawdevice.h"
#include "support/testhost.h"
#include "support/world.h"

namespace qv::test {

class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    resetmainvars();
    imagelist().clear();
    // Game font 4 and the system font: every glyph advances 6 pixels and draws 5.
    Rfont& f = mv.gamefonts[4];
    f.bmpcount = 1;
    f.patwidth = 8;
    f.patheight = 10;
    f.rowcount = 16;
    f.colcount = 14;
    f.charwidths.fill(6);
    f.charwidths2.fill(5);
    f.charsetname = "westerneurope";
    f.images[1] = fontsheet = imagelist().add(Image(128, 140), "font4", false);
    systemsheet = imagelist().add(Image(760, 10), "systemfont", false);
    std::string xml = "<font cellwidth=\"8\" cellheight=\"10\">";
    for (int c = 33; c < 127; ++c)
      xml += "<glyph code=\"" + std::to_string(c) + "\" x=\"" + std::to_string((c - 32) * 8) +
             "\" y=\"0\" width=\"5\" height=\"10\" advance=\"6\"/>";
    xml += "</font>";
    std::string error;
    ASSERT_TRUE(systemfont().loaddescription(xml, systemsheet, error)) << error;
    drawdevice() = DrawDevice();
    setdrawcanvas(&canvas);
    gamescreen();
    mv.cellsize = 20;
    ingame();
    rooms({"hall"});
    Rroom& r = room();
    r.width = 640;
    r.zoomfactor = 3;
    r.deepline1 = 0;
    r.deepline2 = 0;
    r.lightist.fill(255);
  }
  void TearDown() override {
    systemfont().unload();
    setdrawcanvas(nullptr);
  }

  Rroom& room() { return mv.rooms[1]; }

  // Registers a w x h image under category_name; returns its slot.
  int addimage(const std::string& key, int w, int h) {
    const int slot = freeimgslot();
    Rimg& img = mv.imagetable[slot];
    img.id = imagelist().add(Image(w, h), key, false);
    img.name = key;
    img.width = w;
    img.height = h;
    return slot;
  }

  // Object type `type` whose state 1 frame 1 shows image1 (and image2).
  Rframe& objecttype(int type, const std::string& image1, const std::string& image2 = "") {
    Rframe& f = mv.gameobjs[type].frame.edit()[1][1];
    f.image1 = image1;
    f.image2 = image2;
    return f;
  }

  Rroomobj& placeobject(int slot, int type, int viewstyle, int viewpoint, float x = 0,
                        float y = 0) {
    Rroomobj& o = room().objekt.edit()[slot];
    o.instance = "obj" + std::to_string(slot);
    o.sourcenum = type;
    o.zustand = 1;
    o.ani_pos[1] = 1;
    o.viewstyle = viewstyle;
    o.viewpoint = viewpoint;
    o.position = {x, y};
    o.lightist.fill(255);
    o.alphaist = 255;
    room().maxobj = std::max(room().maxobj, slot);
    return o;
  }

  // Character type `type`: animation 1 frame 1 shows image1, anchor (mx, my).
  Rframe& chartype(int type, const std::string& image1, int mx = 0, int my = 0, int width = 0) {
    Rcharacter& c = mv.characters[type];
    c.middle[1] = {mx, my};
    c.width[1] = static_cast<Word>(width);
    Rframe& f = c.frame.edit()[1][1];
    f.image1 = image1;
    return f;
  }

  // Room character `slot` of type `type` with its feet at (x, y): depth y / cellsize.
  Rroomchar& placechar(int slot, int type, float x, float y) {
    Rroomchar& rc = mv.roomchars[slot];
    rc.instance = "char" + std::to_string(slot);
    rc.iswhere = room().name;
    rc.sourcenum = type;
    rc.aktion = 1;
    rc.anipos[1] = 1;
    rc.position = {x, y};
    rc.charzoom_ist = 100;
    rc.lightist.fill(255);
    rc.startdirection = 3;
    return rc;
  }

  // The textured quads drawn, in order.
  std::vector<CanvasOp> quads() const { return canvas.ops(CanvasOp::texmap); }

  // The image keys of the textured quads drawn, in order ("target N" for targets).
  std::vector<std::string> drawn() const {
    std::vector<std::string> names;
    for (const CanvasOp& op : quads()) {
      if (op.texture.kind == TextureRef::target) {
        names.push_back("target " + std::to_string(op.texture.index));
      } else {
        const ImageListEntry* e = imagelist().item(op.texture.index);
        names.push_back(e ? e->name : "?");
      }
    }
    return names;
  }

  // The glyphs drawn from a font's sheet, in order.
  std::vector<CanvasOp> glyphs(int sheet) const {
    std::vector<CanvasOp> out;
    for (const CanvasOp& op : quads())
      if (op.texture.kind == TextureRef::image && op.texture.index == sheet) out.push_back(op);
    return out;
  }

  RecordingCanvas canvas{640, 480};
  TestHost host;
  int fontsheet = -1, systemsheet = -1;
};

inline Quad box(float left, float top, float width, float height) {
  return boundsquad(left, top, width, height);
}

}  // namespace qv::test
