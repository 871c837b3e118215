// Decoding a batch of image files ahead, on worker threads, while the caller
// goes on registering them one by one in its own order: ImageList::addfromfile
// takes a file's image (or its error) from the batch that lives, so messages
// and ids come out exactly as without it. Only PNG and JPEG files are decoded
// ahead (their decoders keep no shared state); any other file is decoded when
// it is added. What is not taken is dropped with the batch.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/image.h"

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
std::optional<std::optional<Image>> takedecoded(const std::string& file, std::string& error);

}  // namespace qv
