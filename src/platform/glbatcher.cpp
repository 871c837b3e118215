// The canvas's batcher: quads and pixels gathered while they share their
// state, each batch written into the vertex ring and drawn with one call.
#include "platform/glcanvasparts.h"

#include <cstring>

namespace qv {

// Writes vertices (at most a batch) into the ring; the index of the first.
GLint GlState::upload(const std::vector<Vertex>& v) {
  constexpr std::size_t half = ringvertices / 2;
  std::size_t at = ringused;
  if (at + v.size() > ringvertices) {
    at = 0;
    enterhalf(0);
  } else if (at <= half && at + v.size() > half) {
    enterhalf(1);
  }
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  const std::size_t bytes = v.size() * sizeof(Vertex);
  void* into = glMapBufferRange(GL_ARRAY_BUFFER, static_cast<GLintptr>(at * sizeof(Vertex)),
                                static_cast<GLsizeiptr>(bytes),
                                GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT |
                                    GL_MAP_INVALIDATE_RANGE_BIT);
  if (into) {
    std::memcpy(into, v.data(), bytes);
    glUnmapBuffer(GL_ARRAY_BUFFER);
  }
  ringused = at + v.size();
  return static_cast<GLint>(at);
}

// The ring goes on into half h: the other half's draws are fenced, and
// those that read h before are waited for.
void GlState::enterhalf(std::size_t h) {
  GLsync& left = halfdone[h ^ 1];
  if (left) glDeleteSync(left);
  left = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  GLsync& entered = halfdone[h];
  if (entered) {
    glClientWaitSync(entered, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64{1000000000});
    glDeleteSync(entered);
    entered = nullptr;
  }
}

void GlState::flush() {
  if (batch.empty()) return;
  GlTexture* tex = batchtextured ? batchtexture : &white;
  const bool reduction = batchgrid > 0 && batchtextured;
  const bool plain = batchblend == opaquecopyblend || batchblend == scaledcopyblend;
  const bool copying = batchblend == copyblend || batchblend == overcopyblend;
  const bool ownprogram = copying || plain;
  const bool unblended = ownprogram && batchblend != overcopyblend;
  const Program& used = copying     ? copy
                        : plain     ? opaque
                        : reduction ? reductionfor(batchgrid)
                                    : general;
  if (&used != &general) useprogram(used, scale[0], scale[1], offset[0], offset[1]);
  const bool premultiplied = batchtextured && tex->premultiplied;
  SourceKind kind = straightsource;
  if (premultiplied)
    kind = !replacing(batchblend) && usessourcecolour(batchblend) ? unpremultipliedsource
                                                                  : premultipliedsource;
  DrawState state;
  state.program = used.id;
  state.texture = tex->id;
  state.blending = !unblended;
  if (copying) glUniform1i(copy.premultiplied, premultiplied ? 1 : 0);
  if (unblended) {
    glDisable(GL_BLEND);
  } else {
    BlendFactors f = batchblend == replaceblend    ? BlendFactors{GL_SRC_ALPHA, GL_ZERO, GL_ONE, GL_ZERO}
                     : batchblend == overcopyblend ? blendtable[beNormal]
                                                   : blendtable[batchblend];
    if (kind == premultipliedsource && f.source == GL_SRC_ALPHA) f.source = GL_ONE;
    glBlendFuncSeparate(f.source, f.dest, f.alphasource, f.alphadest);
    if (!ownprogram) glUniform1i(used.source, kind);
    state.blend = f;
  }
  glBindTexture(GL_TEXTURE_2D, tex->id);
  if (batchmips && !tex->mipsvalid) {
    glGenerateMipmap(GL_TEXTURE_2D);
    tex->mipsvalid = true;
  }
  const bool linear = antialias && !batchnearest;
  if (batchblend == opaquecopyblend)
    state.sampler = edgesampler;
  else if (reduction)
    state.sampler = samplers[1][0][tex->clampx ? 1 : 0][tex->clampy ? 1 : 0];
  else
    state.sampler = samplers[linear ? 1 : 0][batchmips ? 1 : 0][tex->clampx ? 1 : 0]
                            [tex->clampy ? 1 : 0];
  glBindSampler(0, state.sampler);
  countdraw(state);
  if (!ownprogram) glUniform1i(used.alphatest, alphatest && !replacing(batchblend) ? 1 : 0);
  glDrawArrays(batchmode, upload(batch), static_cast<GLsizei>(batch.size()));
  if (unblended) glEnable(GL_BLEND);
  if (&used != &general) glUseProgram(general.id);
  batch.clear();
  if (surface >= 0) targets[static_cast<std::size_t>(surface)].texture.mipsvalid = false;
}

// Room in the batch for n vertices drawn with this state; a change of state
// hands the batch over first. tex nullptr: untextured, any texture will do.
void GlState::prepare(std::size_t n, GlTexture* tex, int blend, bool mips, bool nearest,
                      GLenum mode, int grid) {
  const int key = blend < 0 ? blend : blendkey(blend);
  if (!batch.empty()) {
    bool same = key == batchblend && mode == batchmode;
    if (tex && batchtextured &&
        (tex != batchtexture || mips != batchmips || nearest != batchnearest ||
         grid != batchgrid))
      same = false;
    if (!same || batch.size() + n > batchvertices) flush();
  }
  if (batch.empty()) batchtextured = false;
  batchblend = key;
  batchmode = mode;
  if (tex) {
    batchtexture = tex;
    batchmips = mips;
    batchnearest = nearest;
    batchgrid = grid;
    batchtextured = true;
  }
}

void GlState::quad(const Quad& q, const Colors4& c, const Quad* uv, GlTexture* tex, int blend,
                   bool mips, bool nearest, int grid) {
  if (discard || !finite(q)) return;
  // The canvas's own keys below are negative; a game's number never is one.
  blend = blendkey(blend);
  // The first texture drawn over all of a surface just cleared to black needs
  // no clear first: it replaces what is there.
  const bool pending = surface < 0 ? windowclearpending
                                   : targets[static_cast<std::size_t>(surface)].clearpending;
  const auto white = [&c] {
    return std::all_of(c.begin(), c.end(), [](std::uint32_t v) { return v == 0xFFFFFFFFu; });
  };
  if (pending && uv && blend == beNormal && replaces(q)) {
    // Texels that go out as they are: an opaque picture's, or a target's
    // (colour times alpha, what every surface holds).
    const bool astheyare = tex && (tex->opaque || tex->premultiplied) && withintexture(*uv) &&
                           haveopaqueprogram();
    if (nearest && !mips && white())
      blend = astheyare ? opaquecopyblend : copyblend;
    else if (!mips && grid == 0 && white() && tex && tex->premultiplied && haveopaqueprogram())
      blend = scaledcopyblend;
    else
      blend = replaceblend;
  } else {
    resolvesurface();
    if (uv && nearest && !mips && grid == 0 && tex && tex->premultiplied && blend == beNormal &&
        white())
      blend = overcopyblend;
  }
  markdrawn(touched(q, surfacewidth(), surfaceheight()));
  prepare(6, tex, blend, mips, nearest, GL_TRIANGLES, grid);
  for (int i : quadorder) {
    Vertex v{};
    v.x = q[static_cast<std::size_t>(i)].x;
    v.y = q[static_cast<std::size_t>(i)].y;
    if (uv) {
      v.u = (*uv)[static_cast<std::size_t>(i)].x;
      v.v = (*uv)[static_cast<std::size_t>(i)].y;
      v.textured = 1.0f;
    }
    tobytes(c[static_cast<std::size_t>(i)], v.rgba);
    batch.push_back(v);
  }
}

void GlState::rect(float left, float top, float width, float height, const Colors4& c, int blend) {
  quad(boundsquad(left, top, width, height), c, nullptr, nullptr, blend, false);
}

// One pixel: the pixel whose centre lies in the square from `at` to at + (1, 1).
void GlState::pixel(float x, float y, std::uint32_t color, int blend) {
  if (discard || !std::isfinite(x) || !std::isfinite(y)) return;
  blend = blendkey(blend);
  resolvesurface();
  markdrawn(touched(rectquad(x, y, x + 1, y + 1), surfacewidth(), surfaceheight()));
  prepare(1, nullptr, blend, false, false, GL_POINTS);
  Vertex v{};
  v.x = x + 0.5f;
  v.y = y + 0.5f;
  tobytes(color, v.rgba);
  batch.push_back(v);
}

}  // namespace qv
