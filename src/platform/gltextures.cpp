// The canvas's textures: images uploaded when first drawn, and streams.
#include "platform/glcanvasparts.h"

#include "platform/imagelist.h"

namespace qv {

// Frees the textures of images the list has removed since the last look.
void GlState::dropremoved() {
  // Each id the list hands back is handled once; an id outside uploads never had an upload made,
  // so it is skipped.
  for (int id : images->takeremoved()) {
    if (id < 0 || static_cast<std::size_t>(id) >= uploads.size()) continue;
    GlUpload& u = uploads[static_cast<std::size_t>(id)];
    // A batch still waiting to draw with this texture is drawn now, before the texture's name is
    // deleted.
    if (batchtexture == &u.texture) flush();
    if (u.texture.id) glDeleteTextures(1, &u.texture.id);
    unpack(u);
    // Resetting the slot makes imageupload treat the index as never uploaded, so a later use
    // uploads it again.
    u = GlUpload{};
  }
}

GlUpload* GlState::imageupload(int index) {
  // Removals are applied first, so an index the list has freed is not served its old texture.
  dropremoved();
  if (index >= 0 && static_cast<std::size_t>(index) < uploads.size()) {
    GlUpload& u = uploads[static_cast<std::size_t>(index)];
    // A slot that has a texture or a page is already uploaded and is returned as it is.
    if (u.texture.id || u.page >= 0) return &u;
  }
  ImageListEntry* entry = images->item(index);
  if (!entry || !ImageList::unpack(*entry)) return nullptr;
  Image& img = entry->image;
  if (uploads.size() <= static_cast<std::size_t>(index))
    uploads.resize(static_cast<std::size_t>(index) + 1);
  GlUpload& u = uploads[static_cast<std::size_t>(index)];
  u.width = img.width;
  u.height = img.height;
  // An image with mip-maps is drawn smaller, which a page's mip-maps could not give.
  if (entry->mipmaps || !pack(u, img)) {
    glGenTextures(1, &u.texture.id);
    glBindTexture(GL_TEXTURE_2D, u.texture.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, img.pixels.data());
    u.texture.width = img.width;
    u.texture.height = img.height;
    u.texture.mipsvalid = false;
  }
  // Swapping with empty containers releases their memory, which clearing would keep. Later calls
  // for this index return early above, so the bytes are not needed again.
  PixelBytes().swap(img.pixels);
  std::vector<std::uint8_t>().swap(entry->encoded);
  return &u;
}

GlTexture* GlState::currenttexture() {
  if (texture.kind == TextureRef::image) {
    GlUpload* u = imageupload(texture.index);
    return u ? owntexture(*u) : nullptr;
  }
  if (texture.kind == TextureRef::target) {
    fillnow(texture.index);
    GlTarget* t = maketarget(texture.index);
    if (!t) return nullptr;
    resolveclear(*t);
    return &t->texture;
  }
  if (texture.kind == TextureRef::stream && validstream(texture.index)) {
    GlTexture& t = streams[static_cast<std::size_t>(texture.index)];
    // A stream slot with no texture, as after an incomplete upload, gives null.
    return t.id ? &t : nullptr;
  }
  return nullptr;
}

int GlCanvas::addstream() {
  s_->streams.emplace_back();
  // Streams are appended, so the new stream's index is the old count: the first stream is 0.
  return static_cast<int>(s_->streams.size()) - 1;
}

void GlCanvas::streamupload(int stream, const Image& picture, StreamPixels pixels) {
  if (!s_->validstream(stream)) return;
  GlTexture& t = s_->streams[static_cast<std::size_t>(stream)];
  // What the batch holds was drawn with the pixels from before.
  if (s_->batchtexture == &t) s_->flush();
  // A picture is complete when it has a size and at least 4 bytes per pixel. For example, 3 x 2
  // needs 24 bytes.
  const bool complete = !picture.empty() && picture.pixels.size() >=
                                                static_cast<std::size_t>(picture.width) *
                                                    static_cast<std::size_t>(picture.height) * 4;
  if (!complete) {
    // An incomplete picture deletes the texture and resets the slot, so currenttexture gives null
    // for this stream.
    if (t.id) glDeleteTextures(1, &t.id);
    t = GlTexture{};
    return;
  }
  if (!t.id) glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLenum order = pixels.bluefirst ? GL_BGRA : GL_RGBA;
  // With the same size and byte order, the existing storage is overwritten in place; any change
  // reallocates it.
  if (t.width == picture.width && t.height == picture.height && t.bluefirst == pixels.bluefirst) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, picture.width, picture.height, order,
                    GL_UNSIGNED_BYTE, picture.pixels.data());
  } else {
    // Unsized, so that the driver may store the bytes in the order they come.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture.width, picture.height, 0, order,
                 GL_UNSIGNED_BYTE, picture.pixels.data());
    t.width = picture.width;
    t.height = picture.height;
    t.bluefirst = pixels.bluefirst;
  }
  t.opaque = pixels.opaque;
  // Mip-maps made from the old pixels no longer match, so they are marked stale.
  t.mipsvalid = false;
}

void GlCanvas::usestream(int stream, const Quad& source) {
  // Nothing is checked here; currenttexture gives null for an invalid stream index.
  s_->texture = TextureRef{TextureRef::stream, stream};
  s_->source = source;
}

}  // namespace qv
