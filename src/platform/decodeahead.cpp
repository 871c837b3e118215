// A few threads share the batch's files through one counter; each result has a
// future the main thread waits on when it takes the file.
#include "platform/decodeahead.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>
#include <unordered_map>

namespace qv {

namespace {

struct Result {
  bool taken = true;  // false: not a format decoded ahead
  std::optional<Image> image;
  std::string error;
};

bool pngorjpeg(const std::vector<std::uint8_t>& b) {
  static const std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (b.size() >= sizeof png && std::equal(std::begin(png), std::end(png), b.begin())) return true;
  return b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff;
}

Result decodefile(const std::string& file) {
  Result r;
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes;
  if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Files that cannot be read, or are of other kinds, are left to the usual path.
  if (!in.good() && !in.eof()) bytes.clear();
  if (!pngorjpeg(bytes)) {
    r.taken = false;
    return r;
  }
  r.image = decodeimage(bytes, r.error);
  if (!r.image) r.error = file + ": " + r.error;
  return r;
}

}  // namespace

struct DecodeAhead::State {
  std::vector<std::string> files;
  std::vector<std::promise<Result>> promises;
  std::unordered_map<std::string, std::future<Result>> pending;
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  State* outer = nullptr;
};

namespace {
DecodeAhead::State* live = nullptr;  // the innermost batch; used from the main thread only
}

DecodeAhead::DecodeAhead(std::vector<std::string> files) : state_(std::make_unique<State>()) {
  State& s = *state_;
  for (std::string& f : files)
    if (!s.pending.count(f)) {
      s.promises.emplace_back();
      s.pending.emplace(f, s.promises.back().get_future());
      s.files.push_back(std::move(f));
    }
  const std::size_t threads =
      std::min<std::size_t>(s.files.size(), std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  for (std::size_t t = 0; t < threads; ++t)
    s.workers.emplace_back([&s] {
      for (std::size_t i; (i = s.next.fetch_add(1)) < s.files.size();) {
        try {
          s.promises[i].set_value(decodefile(s.files[i]));
        } catch (...) {
          s.promises[i].set_exception(std::current_exception());
        }
      }
    });
  s.outer = live;
  live = &s;
}

DecodeAhead::DecodeAhead(DecodeAhead&&) noexcept = default;

DecodeAhead::~DecodeAhead() {
  if (!state_) return;
  for (State* p = live, **link = &live; p; link = &p->outer, p = p->outer)
    if (p == state_.get()) {
      *link = p->outer;
      break;
    }
  // The rest is not needed: the workers stop after the file each is on.
  state_->next = state_->files.size();
  for (std::thread& t : state_->workers) t.join();
}

std::optional<std::optional<Image>> takedecoded(const std::string& file, std::string& error) {
  for (DecodeAhead::State* s = live; s; s = s->outer) {
    auto it = s->pending.find(file);
    if (it == s->pending.end()) continue;
    std::future<Result> f = std::move(it->second);
    s->pending.erase(it);
    // A file the workers never reached (cannot happen while the batch lives) or
    // left alone is loaded as usual.
    Result r = f.get();
    if (!r.taken) return std::nullopt;
    if (!r.image) error = r.error;
    return std::move(r.image);
  }
  return std::nullopt;
}

}  // namespace qv
