// The image list: every image the game registered, decoded in memory under its
// key. The canvas uploads an entry when it first draws it, so loading needs no
// graphics device. Ids are never reused: a texture the canvas keeps for an id
// can never show another image.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image.h"

namespace qv {

struct ImageListEntry {
  std::string name;
  Image image;  // the canvas may drop the pixels once uploaded; the size stays
  bool mipmaps = false;
  // The file's bytes while an image read from a file waits for its first draw:
  // its pixels may be dropped meanwhile and are decoded again from these.
  std::vector<std::uint8_t> encoded;
  int waited = 0;  // calls of packwaiting since it was added
};

class ImageList {
 public:
  // Decodes the file and adds it; -1 when it cannot be loaded (error says why).
  int addfromfile(const std::string& file, std::string_view name, bool mipmaps, std::string& error);
  int add(Image image, std::string_view name, bool mipmaps);
  // The entry, or nullptr for an id never given or removed.
  ImageListEntry* item(int id);
  const ImageListEntry* item(int id) const;
  int width(int id) const;   // 0 when there is no such image
  int height(int id) const;
  void remove(int id);
  // Removes every entry; ids go on counting from where they were.
  void clear();
  // The ids removed since the last call, for the canvas to free their textures.
  std::vector<int> takeremoved();
  // Called once a frame: an image read from a file and not drawn for `frames`
  // calls keeps only its file's bytes (and its size) until it is drawn.
  void packwaiting(int frames);
  // The entry's pixels, decoded again if they were packed; false when it has none.
  static bool unpack(ImageListEntry& entry);
  int count() const { return live_; }

 private:
  std::vector<std::unique_ptr<ImageListEntry>> entries_;
  std::vector<int> removed_;
  std::vector<int> waiting_;  // ids that still hold their file's bytes
  int live_ = 0;
};

// The program's one image list (the image-table slots' `id` index it).
ImageList& imagelist();

}  // namespace qv
