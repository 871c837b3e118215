// Decoding a batch of image files ahead, on worker threads, while the caller
// goes on registering them one by one in its own order: ImageList::addfromfile
// takes a file's image (or its error) from the batch that lives, so messages
// and ids come out exactly as without it. Only PNG and JPEG files are decoded
// ahead (their decoders keep no shared state); any other file is decoded when
// it is added. What is not taken is dropped with the batch. Images whose bytes
// are known before their files exist can be decoded earlier still (predecode).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/zip.h"

namespace qv {

class DecodeAhead {
 public:
  explicit DecodeAhead(std::vector<std::string> files);
  DecodeAhead(DecodeAhead&&) noexcept;
  DecodeAhead& operator=(DecodeAhead&&) = delete;
  ~DecodeAhead();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// The result for file from the live batch, waiting for it if need be; nullopt
// when no batch holds it (it is then loaded as usual). A file is taken once.
// With keep, the file's bytes go there when the image was decoded.
std::optional<std::optional<Image>> takedecoded(const std::string& file, std::string& error,
                                                std::vector<std::uint8_t>* keep = nullptr);

// Starts decoding a PNG or JPEG file's bytes before the file is there: a batch
// that later decodes a file holding exactly these bytes takes this image instead
// of decoding it again (once). Other bytes are ignored.
void predecode(std::vector<std::uint8_t> bytes);
// The same for members of an archive, read into memory on a worker by a zip
// component of its own with the password of `keys` (nothing is written).
void predecodemembers(const std::string& archive, std::vector<std::string> members, const ZipComponent& keys);
// The same for every member of archives that are themselves members of archive.
void predecodepacks(const std::string& archive, std::vector<std::string> packs, const ZipComponent& keys);
// Drops what no batch took, and what members still being read would add.
void droppredecoded();

}  // namespace qv
