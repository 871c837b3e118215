// The canvas that records what is drawn.
#include "platform/recordingcanvas.h"

namespace qv {

namespace {

// A line's ends in the first two corners, its colours from end to end.
void recordline(CanvasOp& op, PointF from, PointF to, std::uint32_t fromcolor, std::uint32_t tocolor,
                int blend) {
  // Only the first two corners are set; quad[2] and quad[3] keep the defaults of the fresh record.
  op.quad[0] = from;
  op.quad[1] = to;
  // The from colour sits at corners 0 and 3 and the to colour at corners 1 and 2, matching a
  // quad's left and right sides.
  op.colors = {fromcolor, tocolor, tocolor, fromcolor};
  op.blend = blend;
}

}  // namespace

std::vector<CanvasOp> RecordingCanvas::ops(CanvasOp::Kind kind) const {
  // A copy of the matching records, in the order they were drawn.
  std::vector<CanvasOp> out;
  for (const CanvasOp& op : ops_)
    if (op.kind == kind) out.push_back(op);
  return out;
}

CanvasOp& RecordingCanvas::add(CanvasOp::Kind kind) {
  // The returned reference stays valid only until the next add, because ops_ may reallocate. Each
  // method fills its record before it records another.
  CanvasOp& op = ops_.emplace_back();
  op.kind = kind;
  return op;
}

void RecordingCanvas::beginwindow(std::uint32_t background, bool clear) {
  CanvasOp& op = add(CanvasOp::beginwindow);
  op.background = background;
  op.flag = clear;
}

void RecordingCanvas::begintarget(int target, std::uint32_t background, bool clear) {
  CanvasOp& op = add(CanvasOp::begintarget);
  op.target = target;
  op.background = background;
  op.flag = clear;
}

void RecordingCanvas::swaptargets(int a, int b) {
  CanvasOp& op = add(CanvasOp::swaptargets);
  op.target = a;
  op.other = b;
}

void RecordingCanvas::setantialias(bool on) {
  // The base class handles the switch first, then a record of the new value is added.
  NullCanvas::setantialias(on);
  add(CanvasOp::antialias).flag = on;
}

void RecordingCanvas::setmipmapping(bool on) {
  NullCanvas::setmipmapping(on);
  add(CanvasOp::mipmapping).flag = on;
}

void RecordingCanvas::setalphatest(bool on) {
  NullCanvas::setalphatest(on);
  add(CanvasOp::alphatest).flag = on;
}

// No record is made. The texture and source corners are only remembered, and every later texmap
// copies them until another use... call replaces them.
void RecordingCanvas::useimage(int image, const Quad& source) {
  texture_ = TextureRef{TextureRef::image, image};
  source_ = source;
}

void RecordingCanvas::usetarget(int target, const Quad& source) {
  texture_ = TextureRef{TextureRef::target, target};
  source_ = source;
}

void RecordingCanvas::usestream(int stream, const Quad& source) {
  texture_ = TextureRef{TextureRef::stream, stream};
  source_ = source;
}

void RecordingCanvas::texmap(const Quad& dest, const Colors4& colors, int blend) {
  CanvasOp& op = add(CanvasOp::texmap);
  op.texture = texture_;
  op.source = source_;
  op.quad = dest;
  op.colors = colors;
  op.blend = blend;
}

// The rectangle is stored as its four corners, and its single colour is repeated four times.
void RecordingCanvas::fillrect(float left, float top, float width, float height,
                               std::uint32_t color, int blend) {
  CanvasOp& op = add(CanvasOp::fillrect);
  op.quad = boundsquad(left, top, width, height);
  op.colors = colors4(color);
  op.blend = blend;
}

void RecordingCanvas::fillquad(const Quad& quad, const Colors4& colors, int blend) {
  CanvasOp& op = add(CanvasOp::fillquad);
  op.quad = quad;
  op.colors = colors;
  op.blend = blend;
}

void RecordingCanvas::framerect(float left, float top, float width, float height,
                                const Colors4& colors, int blend) {
  CanvasOp& op = add(CanvasOp::framerect);
  // Stored like fillrect: corners from left, top, width and height, but with the four colours as
  // given.
  op.quad = boundsquad(left, top, width, height);
  op.colors = colors;
  op.blend = blend;
}

void RecordingCanvas::line(PointF from, PointF to, std::uint32_t fromcolor,
                           std::uint32_t tocolor, int blend) {
  recordline(add(CanvasOp::line), from, to, fromcolor, tocolor, blend);
}

void RecordingCanvas::wuline(PointF from, PointF to, std::uint32_t fromcolor,
                             std::uint32_t tocolor, int blend) {
  recordline(add(CanvasOp::wuline), from, to, fromcolor, tocolor, blend);
}

void RecordingCanvas::putpixel(PointF at, std::uint32_t color, int blend) {
  CanvasOp& op = add(CanvasOp::putpixel);
  // Only quad[0] holds the position; the other corners keep their defaults.
  op.quad[0] = at;
  op.colors = colors4(color);
  op.blend = blend;
}

}  // namespace qv
