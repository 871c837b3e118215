// The window's canvas that holds a frame's drawing.
#include "host/framehold.h"

#include <algorithm>
#include <utility>

namespace qv {

namespace {

// Drawn frames in a row with the same calls after which the next such frame
// is dropped: the window then shows the targets as these calls leave them.
constexpr int settledframes = 2;
// A still picture is still drawn this often (frames), in case the window lost
// what it showed without saying so.
constexpr int refreshframes = 50;

bool samecall(const FrameHold::Call& a, const FrameHold::Call& b) {
  // A target counts by the storage it held, not by its index.
  return a.kind == b.kind && a.storage == b.storage && a.background == b.background &&
         a.flag == b.flag && a.quad == b.quad && a.colors == b.colors && a.blend == b.blend &&
         (a.kind == FrameHold::Call::begintarget || a.kind == FrameHold::Call::usetarget ||
          a.target == b.target);
}

}  // namespace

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
}

bool FrameHold::endframe() {
  inframe_ = false;
  ++frames_;
  bool draw = !dropsrepeats_ || forced_ || !holding_ || switches_ != switchesatbegin_;
  if (!draw) {
    if (!lastvalid_ || !samepicture(held_, last_)) {
      last_ = held_;
      lastvalid_ = true;
      settled_ = 0;
      draw = true;
    } else if (settled_ < settledframes) {
      ++settled_;
      draw = true;
    }
  } else {
    lastvalid_ = false;
    settled_ = 0;
  }
  forced_ = false;
  if (!draw && ++sincedrawn_ >= refreshframes) draw = true;
  if (draw) sincedrawn_ = 0;
  if (!holding_) {
    ++drawn_;
    return true;
  }
  holding_ = false;
  if (draw) {
    for (const Call& c : held_) replay(c);
    ++drawn_;
    return true;
  }
  // Dropped: the targets keep their storage as it was, and the device is
  // told the texture in use, as the calls left it.
  storage_ = storageatbegin_;
  for (auto c = held_.rbegin(); c != held_.rend(); ++c)
    if (c->kind == Call::useimage || c->kind == Call::usetarget || c->kind == Call::usestream) {
      replay(*c);
      break;
    }
  return false;
}

bool FrameHold::samepicture(const std::vector<Call>& a, const std::vector<Call>& b) {
  // Swaps only move storage, which the calls compare by.
  auto next = [](const std::vector<Call>& v, std::size_t i) {
    while (i < v.size() && v[i].kind == Call::swaptargets) ++i;
    return i;
  };
  std::size_t i = next(a, 0), j = next(b, 0);
  while (i < a.size() && j < b.size()) {
    if (!samecall(a[i], b[j])) return false;
    i = next(a, i + 1);
    j = next(b, j + 1);
  }
  return i == a.size() && j == b.size();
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

void FrameHold::applyswap(int a, int b) {
  const int n = static_cast<int>(storage_.size());
  if (a < 0 || b < 0 || a >= n || b >= n || a == b) return;
  if (device_->targetside(a) != device_->targetside(b)) return;
  std::swap(storage_[static_cast<std::size_t>(a)], storage_[static_cast<std::size_t>(b)]);
}

void FrameHold::release() {
  if (!holding_) return;
  holding_ = false;
  for (const Call& c : held_) replay(c);
  held_.clear();
}

void FrameHold::changed() {
  forced_ = true;
  if (inframe_) release();
}

void FrameHold::replay(const Call& c) {
  Canvas& d = *device_;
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
  applyswap(a, b);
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
  if (!holding_) {
    device_->useimage(image, source);
    return;
  }
  Call& c = hold(Call::useimage);
  c.target = image;
  c.quad = source;
}

void FrameHold::usetarget(int target, const Quad& source) {
  if (!holding_) {
    device_->usetarget(target, source);
    return;
  }
  Call& c = hold(Call::usetarget);
  c.target = target;
  c.storage = storage(target);
  c.quad = source;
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
  if (!holding_) {
    device_->usestream(stream, source);
    return;
  }
  Call& c = hold(Call::usestream);
  c.target = stream;
  c.quad = source;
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
