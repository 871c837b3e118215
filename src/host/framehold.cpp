// The window's canvas that holds a frame's drawing.
#include "host/framehold.h"

#include <algorithm>
#include <utility>

namespace qv {

namespace {

bool samecall(const FrameHold::Call& a, const FrameHold::Call& b) {
  // A target counts by the storage it held, not by its index.
  return a.kind == b.kind && a.storage == b.storage && a.background == b.background &&
         a.flag == b.flag && a.quad == b.quad && a.colors == b.colors && a.blend == b.blend &&
         (a.kind == FrameHold::Call::begintarget || a.kind == FrameHold::Call::usetarget ||
          a.target == b.target);
}

bool begins(const FrameHold::Call& c) {
  return c.kind == FrameHold::Call::beginwindow || c.kind == FrameHold::Call::begintarget;
}

// Calls that only set what later calls draw with: sent to the device whether
// or not their pass is drawn, so that a pass drawn after one left out starts
// from the state its calls assume.
bool setsstate(FrameHold::Call::Kind kind) {
  switch (kind) {
    case FrameHold::Call::swaptargets:
    case FrameHold::Call::antialias:
    case FrameHold::Call::mipmapping:
    case FrameHold::Call::alphatest:
    case FrameHold::Call::useimage:
    case FrameHold::Call::usetarget:
    case FrameHold::Call::usestream: return true;
    default: return false;
  }
}

}  // namespace

bool FrameHold::Recipe::operator==(const Recipe& other) const {
  if (!valid || !other.valid || switches != other.switches || inputs != other.inputs ||
      !samecall(texture, other.texture) || calls.size() != other.calls.size())
    return false;
  for (std::size_t i = 0; i < calls.size(); ++i)
    if (!samecall(calls[i], other.calls[i])) return false;
  return true;
}

FrameHold::FrameHold(std::unique_ptr<Canvas> device, bool dropsrepeats)
    : device_(std::move(device)), dropsrepeats_(dropsrepeats) {
  switches_ = {device_->antialias(), device_->mipmapping(), device_->alphatest()};
}

void FrameHold::beginframe() {
  inframe_ = true;
  holding_ = true;
  held_.clear();
  cleared_.clear();
  storageatbegin_ = storage_;
  switchesatbegin_ = switches_;
  textureatbegin_ = texture_;
  if (texture_.kind == Call::usetarget) textureatbegin_.storage = storage(texture_.target);
}

std::uint64_t FrameHold::version(int s) const {
  if (s < 0 || static_cast<std::size_t>(s) >= versions_.size()) return 0;
  return versions_[static_cast<std::size_t>(s)];
}

FrameHold::Recipe* FrameHold::made(const Call& begin) {
  if (begin.kind == Call::beginwindow) return &window_;
  if (begin.storage < 0 || begin.storage >= device_->targetcount()) return nullptr;
  const auto s = static_cast<std::size_t>(begin.storage);
  if (made_.size() <= s) made_.resize(s + 1);
  return &made_[s];
}

void FrameHold::recipe(Recipe& r, std::size_t first, std::size_t end, const Switches& switches,
                       const Call& texture) const {
  r.valid = true;
  r.calls.clear();
  r.inputs.clear();
  r.texture = Call{};
  r.switches = switches;
  const Call& begin = held_[first];
  if (begin.kind == Call::begintarget && !begin.flag) r.inputs.push_back(version(begin.storage));
  bool swapped = false, ownuse = false, startused = false;
  for (std::size_t i = first; i < end; ++i) {
    const Call& c = held_[i];
    if (c.kind == Call::swaptargets) {
      swapped = true;
      continue;
    }
    // Drawing after a swap in the same pass: the device draws into and reads
    // targets by index, so what it draws is not these calls' alone. Such a
    // pass is drawn every time and its surface keeps no recipe.
    if (swapped && !setsstate(c.kind)) {
      r.valid = false;
      return;
    }
    r.calls.push_back(c);
    if (c.kind == Call::useimage || c.kind == Call::usetarget || c.kind == Call::usestream)
      ownuse = true;
    if (c.kind == Call::usetarget) r.inputs.push_back(version(c.storage));
    if (c.kind == Call::texmap && !ownuse) startused = true;
  }
  // The texture in use at the start counts only where the pass draws with it.
  if (startused) {
    r.texture = texture;
    if (texture.kind == Call::usetarget) r.inputs.push_back(version(texture.storage));
  }
}

bool FrameHold::endframe() {
  inframe_ = false;
  ++frames_;
  const bool whole = forced_ || sincedrawn_ + 1 >= refreshframes;
  forced_ = false;
  if (!holding_) {
    // The frame went straight to the device.
    forget();
    sincedrawn_ = 0;
    ++drawn_;
    return true;
  }
  holding_ = false;
  // Drawing before the frame's first begin lands where the last frame ended:
  // the frame is drawn as it stands, as every frame is where none is left out.
  const auto firstbegin = std::find_if(held_.begin(), held_.end(), begins);
  const bool loose = std::any_of(held_.begin(), firstbegin,
                                 [](const Call& c) { return !setsstate(c.kind); });
  if (loose || !dropsrepeats_) {
    for (const Call& c : held_) {
      if (begins(c)) {
        ++passes_;
        ++drawnpasses_;
      }
      replay(c);
    }
    forget();
    sincedrawn_ = 0;
    ++drawn_;
    return true;
  }
  Switches switches = switchesatbegin_;
  Call texture = textureatbegin_;
  std::vector<int> map = storageatbegin_;
  bool windowdrawn = false, drewany = false;
  int windowpasses = 0;
  std::size_t i = 0;
  auto follow = [&](const Call& c) {
    switch (c.kind) {
      case Call::antialias: switches.antialias = c.flag; break;
      case Call::mipmapping: switches.mipmapping = c.flag; break;
      case Call::alphatest: switches.alphatest = c.flag; break;
      case Call::useimage:
      case Call::usetarget:
      case Call::usestream: texture = c; break;
      case Call::swaptargets:
        applyswap(map, c.target, c.other);
        // A target in use is named by its index: it now reads what that holds.
        if (texture.kind == Call::usetarget && texture.target >= 0 &&
            static_cast<std::size_t>(texture.target) < map.size())
          texture.storage = map[static_cast<std::size_t>(texture.target)];
        break;
      default: break;
    }
  };
  for (; i < held_.size() && !begins(held_[i]); ++i) {
    replay(held_[i]);
    follow(held_[i]);
  }
  while (i < held_.size()) {
    std::size_t end = i + 1;
    while (end < held_.size() && !begins(held_[end])) ++end;
    const Call& begin = held_[i];
    const bool inwindow = begin.kind == Call::beginwindow;
    // Made in the scratch recipe, whose storage serves frame after frame.
    Recipe& r = scratch_;
    recipe(r, i, end, switches, texture);
    Recipe* kept = made(begin);
    if (inwindow) ++windowpasses;
    // A second window pass in one frame draws over the first: always drawn.
    const bool same = kept && *kept == r && !(inwindow && windowpasses > 1);
    const bool draw = whole || !same;
    ++passes_;
    // The frame's last pass left out still leaves the device on its surface
    // (without its clear), as the held calls do, for anything drawn before
    // the next begin.
    if (!draw && end == held_.size()) {
      Call bind = begin;
      bind.flag = false;
      replay(bind);
    }
    for (std::size_t k = i; k < end; ++k) {
      if (draw || setsstate(held_[k].kind)) replay(held_[k]);
      follow(held_[k]);
    }
    if (draw) {
      ++drawnpasses_;
      drewany = true;
      if (inwindow) windowdrawn = true;
      // A pass drawn again by the recipe that made its surface's content (a
      // frame drawn whole) leaves that content as it was: its version stays.
      if (kept && !same) {
        std::swap(*kept, r);
        if (!inwindow) {
          const auto s = static_cast<std::size_t>(begin.storage);
          if (versions_.size() <= s) versions_.resize(s + 1);
          versions_[s] = nextversion_++;
        }
      }
    }
    i = end;
  }
  if (windowpasses > 1) window_.valid = false;
  if (windowdrawn) {
    sincedrawn_ = 0;
    ++drawn_;
    return true;
  }
  ++sincedrawn_;
  // Passes drawn into targets go to the device now, not with the next frame.
  if (drewany) device_->flush();
  return false;
}

void FrameHold::forget() {
  window_.valid = false;
  for (Recipe& r : made_) r.valid = false;
}

FrameHold::Call& FrameHold::hold(Call::Kind kind) {
  Call& c = held_.emplace_back();
  c.kind = kind;
  return c;
}

int FrameHold::storage(int target) const {
  if (target < 0 || static_cast<std::size_t>(target) >= storage_.size()) return target;
  return storage_[static_cast<std::size_t>(target)];
}

void FrameHold::applyswap(std::vector<int>& map, int a, int b) const {
  const int n = static_cast<int>(map.size());
  if (a < 0 || b < 0 || a >= n || b >= n || a == b) return;
  if (device_->targetside(a) != device_->targetside(b)) return;
  std::swap(map[static_cast<std::size_t>(a)], map[static_cast<std::size_t>(b)]);
}

void FrameHold::release() {
  if (!holding_) return;
  holding_ = false;
  for (const Call& c : held_) replay(c);
  held_.clear();
}

void FrameHold::changed() {
  forced_ = true;
  forget();
  if (inframe_) release();
}

void FrameHold::replay(const Call& c) {
  Canvas& d = *device_;
  if (!begins(c) && !setsstate(c.kind)) ++drawnshapes_;
  switch (c.kind) {
    case Call::beginwindow: d.beginwindow(c.background, c.flag); break;
    case Call::begintarget: d.begintarget(c.target, c.background, c.flag); break;
    case Call::swaptargets: d.swaptargets(c.target, c.other); break;
    case Call::antialias: d.setantialias(c.flag); break;
    case Call::mipmapping: d.setmipmapping(c.flag); break;
    case Call::alphatest: d.setalphatest(c.flag); break;
    case Call::useimage: d.useimage(c.target, c.quad); break;
    case Call::usetarget: d.usetarget(c.target, c.quad); break;
    case Call::usestream: d.usestream(c.target, c.quad); break;
    case Call::texmap: d.texmap(c.quad, c.colors, c.blend); break;
    case Call::fillrect:
      d.fillrect(c.quad[0].x, c.quad[0].y, c.quad[1].x, c.quad[1].y, c.colors[0], c.blend);
      break;
    case Call::fillquad: d.fillquad(c.quad, c.colors, c.blend); break;
    case Call::framerect:
      d.framerect(c.quad[0].x, c.quad[0].y, c.quad[1].x, c.quad[1].y, c.colors, c.blend);
      break;
    case Call::line: d.line(c.quad[0], c.quad[1], c.colors[0], c.colors[1], c.blend); break;
    case Call::wuline: d.wuline(c.quad[0], c.quad[1], c.colors[0], c.colors[1], c.blend); break;
    case Call::putpixel: d.putpixel(c.quad[0], c.colors[0], c.blend); break;
  }
}

void FrameHold::setwindowsize(int width, int height) {
  changed();
  device_->setwindowsize(width, height);
}

int FrameHold::addtargets(int count, int side, int width, int height) {
  changed();
  const int first = device_->addtargets(count, side, width, height);
  for (int t = static_cast<int>(storage_.size()); t < device_->targetcount(); ++t)
    storage_.push_back(t);
  return first;
}

void FrameHold::fillwhenused(int target, std::function<void(Canvas&)> fill) {
  changed();
  device_->fillwhenused(target, std::move(fill));
}

void FrameHold::swaptargets(int a, int b) {
  if (holding_) {
    Call& c = hold(Call::swaptargets);
    c.target = a;
    c.other = b;
  } else {
    device_->swaptargets(a, b);
  }
  applyswap(storage_, a, b);
}

void FrameHold::beginwindow(std::uint32_t background, bool clear) {
  if (!clear) changed();
  if (!holding_) {
    if (!inframe_) changed();
    device_->beginwindow(background, clear);
    return;
  }
  Call& c = hold(Call::beginwindow);
  c.background = background;
  c.flag = clear;
}

void FrameHold::begintarget(int target, std::uint32_t background, bool clear) {
  const int s = storage(target);
  // Drawn over what an earlier frame left there: the result is not these
  // calls' alone.
  if (!clear && std::find(cleared_.begin(), cleared_.end(), s) == cleared_.end()) changed();
  if (clear && inframe_) cleared_.push_back(s);
  if (!holding_) {
    if (!inframe_) changed();
    device_->begintarget(target, background, clear);
    return;
  }
  Call& c = hold(Call::begintarget);
  c.target = target;
  c.storage = s;
  c.background = background;
  c.flag = clear;
}

void FrameHold::flush() {
  // What is drawn before a flush may be needed on the device now (an image
  // removed right after it, say).
  if (inframe_) changed();
  device_->flush();
}

void FrameHold::setswitch(bool& stored, Call::Kind kind, void (Canvas::*apply)(bool), bool on) {
  stored = on;
  if (!holding_) {
    (device_.get()->*apply)(on);
    return;
  }
  hold(kind).flag = on;
}

void FrameHold::setantialias(bool on) {
  setswitch(switches_.antialias, Call::antialias, &Canvas::setantialias, on);
}

void FrameHold::setmipmapping(bool on) {
  setswitch(switches_.mipmapping, Call::mipmapping, &Canvas::setmipmapping, on);
}

void FrameHold::setalphatest(bool on) {
  setswitch(switches_.alphatest, Call::alphatest, &Canvas::setalphatest, on);
}

void FrameHold::useimage(int image, const Quad& source) {
  texture_ = Call{Call::useimage, image, -1, -1, 0, false, source};
  if (!holding_) {
    device_->useimage(image, source);
    return;
  }
  held_.push_back(texture_);
}

void FrameHold::usetarget(int target, const Quad& source) {
  texture_ = Call{Call::usetarget, target, storage(target), -1, 0, false, source};
  if (!holding_) {
    device_->usetarget(target, source);
    return;
  }
  held_.push_back(texture_);
}

int FrameHold::addstream() {
  changed();
  return device_->addstream();
}

void FrameHold::streamupload(int stream, const Image& picture, StreamPixels pixels) {
  changed();
  device_->streamupload(stream, picture, pixels);
}

void FrameHold::usestream(int stream, const Quad& source) {
  texture_ = Call{Call::usestream, stream, -1, -1, 0, false, source};
  if (!holding_) {
    device_->usestream(stream, source);
    return;
  }
  held_.push_back(texture_);
}

void FrameHold::texmap(const Quad& dest, const Colors4& colors, int blend) {
  if (!holding_) {
    if (!inframe_) changed();
    device_->texmap(dest, colors, blend);
    return;
  }
  Call& c = hold(Call::texmap);
  c.quad = dest;
  c.colors = colors;
  c.blend = blend;
}

void FrameHold::fillrect(float left, float top, float width, float height, std::uint32_t color,
                         int blend) {
  if (!holding_) {
    if (!inframe_) changed();
    device_->fillrect(left, top, width, height, color, blend);
    return;
  }
  Call& c = hold(Call::fillrect);
  c.quad[0] = {left, top};
  c.quad[1] = {width, height};
  c.colors = colors4(color);
  c.blend = blend;
}

void FrameHold::fillquad(const Quad& quad, const Colors4& colors, int blend) {
  if (!holding_) {
    if (!inframe_) changed();
    device_->fillquad(quad, colors, blend);
    return;
  }
  Call& c = hold(Call::fillquad);
  c.quad = quad;
  c.colors = colors;
  c.blend = blend;
}

void FrameHold::framerect(float left, float top, float width, float height, const Colors4& colors,
                          int blend) {
  if (!holding_) {
    if (!inframe_) changed();
    device_->framerect(left, top, width, height, colors, blend);
    return;
  }
  Call& c = hold(Call::framerect);
  c.quad[0] = {left, top};
  c.quad[1] = {width, height};
  c.colors = colors;
  c.blend = blend;
}

void FrameHold::drawline(Call::Kind kind, LineCall draw, PointF from, PointF to, std::uint32_t fromcolor,
                         std::uint32_t tocolor, int blend) {
  if (!holding_) {
    if (!inframe_) changed();
    (device_.get()->*draw)(from, to, fromcolor, tocolor, blend);
    return;
  }
  Call& c = hold(kind);
  c.quad[0] = from;
  c.quad[1] = to;
  c.colors = {fromcolor, tocolor, 0, 0};
  c.blend = blend;
}

void FrameHold::line(PointF from, PointF to, std::uint32_t fromcolor, std::uint32_t tocolor,
                     int blend) {
  drawline(Call::line, &Canvas::line, from, to, fromcolor, tocolor, blend);
}

void FrameHold::wuline(PointF from, PointF to, std::uint32_t fromcolor, std::uint32_t tocolor,
                       int blend) {
  drawline(Call::wuline, &Canvas::wuline, from, to, fromcolor, tocolor, blend);
}

void FrameHold::putpixel(PointF at, std::uint32_t color, int blend) {
  if (!holding_) {
    if (!inframe_) changed();
    device_->putpixel(at, color, blend);
    return;
  }
  Call& c = hold(Call::putpixel);
  c.quad[0] = at;
  c.colors = colors4(color);
  c.blend = blend;
}

Image FrameHold::readwindow() {
  changed();
  return device_->readwindow();
}

Image FrameHold::readtarget(int target) {
  changed();
  return device_->readtarget(target);
}

}  // namespace qv
