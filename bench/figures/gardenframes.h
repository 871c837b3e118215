// The pictures the player draws in the demo's garden, for the animated-frame
// baseline: the demo played in this process on the frame tick of the player
// itself, with a canvas that records instead of drawing, and the draws of each
// frame's scene and interface passes written out in their order, one frame a
// logic tick, with the images they draw from.
//
// FOLDER/frames.txt holds one line per frame ("frame") followed by its draws:
//   t IMAGE AA MIPS ALPHATEST BLEND  8 source coordinates  8 corners  4 colours
//   f AA MIPS ALPHATEST BLEND  8 corners  4 colours          (untextured)
// with the canvas's filtering, mip-map and alpha-test switches as they stood
// at the draw; corners in the canvas's order, colours ARGB in decimal.
// FOLDER/screen.txt holds the game's size ("WIDTH HEIGHT"), FOLDER/IMAGE.raw
// each image drawn: "WIDTH HEIGHT\n", then RGBA rows.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "gamedata/mainvars.h"
#include "host/frametick.h"
#include "host/mainwindow.h"
#include "host/playerhost.h"
#include "host/shutdown.h"
#include "host/startup.h"
#include "platform/imagelist.h"
#include "platform/monotonicclock.h"
#include "platform/recordingcanvas.h"

namespace qv::figure {

// The draws of the scene and interface passes in ops, written to out; false
// (why says what) for a draw the baseline could not make the same way.
inline bool writepasses(const std::vector<CanvasOp>& ops, std::ostream& out, std::set<int>& images,
                        bool& antialias, bool& mipmapping, bool& alphatest, std::string& why) {
  bool inpass = false;
  auto points = [&out](const Quad& q) {
    for (const PointF& p : q) out << ' ' << p.x << ' ' << p.y;
  };
  for (const CanvasOp& op : ops) {
    switch (op.kind) {
      case CanvasOp::beginwindow: inpass = false; break;
      case CanvasOp::begintarget:
        inpass = op.target == mv.scenetarget || op.target == mv.scenetarget + 1 ||
                 op.target == mv.overlaytarget || op.target == mv.overlaytarget + 1;
        break;
      case CanvasOp::antialias: antialias = op.flag; break;
      case CanvasOp::mipmapping: mipmapping = op.flag; break;
      case CanvasOp::alphatest: alphatest = op.flag; break;
      case CanvasOp::swaptargets: break;
      case CanvasOp::texmap:
        if (!inpass) break;
        if (op.texture.kind != TextureRef::image) {
          why = "the garden's scene or interface draws from something other than an image";
          return false;
        }
        images.insert(op.texture.index);
        out << "t " << op.texture.index << ' ' << antialias << ' ' << mipmapping << ' '
            << alphatest << ' ' << op.blend;
        points(op.source);
        points(op.quad);
        for (std::uint32_t c : op.colors) out << ' ' << c;
        out << '\n';
        break;
      case CanvasOp::fillrect:
      case CanvasOp::fillquad:
        if (!inpass) break;
        out << "f " << antialias << ' ' << mipmapping << ' ' << alphatest << ' ' << op.blend;
        points(op.quad);
        for (std::uint32_t c : op.colors) out << ' ' << c;
        out << '\n';
        break;
      default:
        if (!inpass) break;
        why = "the garden's scene or interface draws lines or pixels";
        return false;
    }
  }
  return true;
}

// Plays the demo in data (built, with its player's files in exepath) headless
// on the virtual clock up to tick `from`, then records `count` frames, one
// after each logic tick, into folder. The user's folders are those HOME names.
inline bool recordgardenframes(const std::string& exepath, const std::string& data, int from,
                               int count, const std::filesystem::path& folder, std::string& why) {
  std::filesystem::create_directories(folder);
  ManualClock clock;
  bool ok = true;
  {
    MainWindow win(clock);
    setmainwin(&win);
    PlayerHost services(win, true);
    installhost(&services);
    RecordingCanvas* canvas = nullptr;
    win.makecanvas = [&canvas](std::string&) {
      auto c = std::make_unique<RecordingCanvas>(mv.screenwidth, mv.screenheight);
      canvas = c.get();
      return std::unique_ptr<Canvas>(std::move(c));
    };
    StartOptions start;
    start.exepath = exepath;
    start.datapath = data;
    start.headless = true;
    if (formcreate(win, start) != StartOutcome::run) {
      why = "the demo did not start";
      ok = false;
    } else {
      connecttimer(win);
      win.timer.reset();
      std::ofstream out(folder / "frames.txt");
      out.precision(9);
      std::set<int> images;
      bool antialias = true, mipmapping = false, alphatest = true;
      int recorded = 0;
      long long lastticks = -1;
      for (long long frame = 1; ok && recorded < count && !win.closed && frame < 100000; ++frame) {
        clock.set(static_cast<double>(frame) / 100.0);
        win.timer.countframe();
        const bool take = win.logicticks >= from && win.logicticks != lastticks;
        if (canvas) canvas->clear();
        TimerEvent(win);
        if (!canvas) continue;
        if (take) {
          if (mv.gamestate != GameState::ingame || !mv.rooms.valid(mv.currentroom) ||
              mv.rooms[mv.currentroom].name != "garden" || mv.fadestate != FadeState::voll) {
            why = "the demo is not in the garden at tick " + std::to_string(win.logicticks);
            ok = false;
            break;
          }
          out << "frame\n";
          ok = writepasses(canvas->ops(), out, images, antialias, mipmapping, alphatest, why);
          lastticks = win.logicticks;
          ++recorded;
        } else {
          std::ostringstream none;
          std::set<int> unused;
          writepasses(canvas->ops(), none, unused, antialias, mipmapping, alphatest, why);
        }
      }
      if (ok && recorded < count) {
        why = "the demo ended before its garden frames were recorded";
        ok = false;
      }
      std::ofstream(folder / "screen.txt") << mv.screenwidth << ' ' << mv.screenheight << '\n';
      for (int id : images) {
        ImageListEntry* e = imagelist().item(id);
        if (!e || !ImageList::unpack(*e)) {
          why = "image " + std::to_string(id) + " has no pixels";
          ok = false;
          break;
        }
        std::ofstream raw(folder / (std::to_string(id) + ".raw"), std::ios::binary);
        raw << e->image.width << ' ' << e->image.height << '\n';
        raw.write(reinterpret_cast<const char*>(e->image.pixels.data()),
                  static_cast<std::streamsize>(e->image.pixels.size()));
      }
    }
    formdestroy(win);
    installhost(nullptr);
    setmainwin(nullptr);
  }
  return ok;
}

}  // namespace qv::figure
