// The batch's files go to a few worker threads; each result has a future the
// main thread waits on when it takes the file.
#include "platform/decodeahead.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <mutex>
#include <semaphore>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace qv {

namespace {

struct Result {
  bool taken = true;  // false: not a format decoded ahead
  std::optional<Image> image;
  std::string error;
  std::vector<std::uint8_t> bytes;  // the file's, when the image was decoded
};

bool pngorjpeg(const std::vector<std::uint8_t>& b) {
  static const std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (b.size() >= sizeof png && std::equal(std::begin(png), std::end(png), b.begin())) return true;
  return b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff;
}

// Images decoded from bytes known in advance, by the bytes' hash. Whoever
// claims an entry first decodes it: a batch job that finds one not started yet
// decodes it itself rather than wait for a job queued behind it.
struct Predecoded {
  std::vector<std::uint8_t> bytes;
  std::atomic<bool> claimed{false};
  std::promise<std::optional<Image>> promise;
  std::future<std::optional<Image>> image;  // got once, by the batch that took the entry
  std::string error;  // set before the promise
};

void decodeentry(Predecoded& p) {
  try {
    std::optional<Image> image = decodeimage(p.bytes, p.error);
    p.promise.set_value(std::move(image));
  } catch (...) {
    p.promise.set_exception(std::current_exception());
  }
}

std::mutex predecodedmutex;
std::unordered_multimap<std::size_t, std::shared_ptr<Predecoded>> predecoded;
// Counts the drops: members read for an earlier generation are not kept.
std::uint64_t predecodedgeneration = 0;

std::size_t hashof(const std::vector<std::uint8_t>& bytes) {
  return std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::shared_ptr<Predecoded> takepredecoded(const std::vector<std::uint8_t>& bytes) {
  const std::lock_guard lock(predecodedmutex);
  auto [from, to] = predecoded.equal_range(hashof(bytes));
  for (auto it = from; it != to; ++it)
    if (it->second->bytes == bytes) {
      std::shared_ptr<Predecoded> p = std::move(it->second);
      predecoded.erase(it);
      return p;
    }
  return nullptr;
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
  if (std::shared_ptr<Predecoded> early = takepredecoded(bytes)) {
    if (!early->claimed.exchange(true)) decodeentry(*early);
    r.image = early->image.get();
    r.error = early->error;
  } else {
    r.image = decodeimage(bytes, r.error);
  }
  if (!r.image)
    r.error = file + ": " + r.error;
  else
    r.bytes = std::move(bytes);
  return r;
}

// A few threads made the first time a batch is decoded, living to the end of
// the program: making threads for each batch costs more than small images do.
class Workers {
 public:
  static Workers& get() {
    static Workers workers;
    return workers;
  }
  void run(std::function<void()> job) {
    {
      const std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    // A semaphore, not a condition variable: glibc's signal can block the
    // caller until the woken worker has left the wait, and the caller is the
    // main thread.
    ready_.release();
  }
  // The jobs left run first; then each worker takes a count that has no job.
  ~Workers() {
    ready_.release(static_cast<std::ptrdiff_t>(threads_.size()));
    for (std::thread& t : threads_) t.join();
  }

 private:
  Workers() {
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { work(); });
  }
  void work() {
    for (;;) {
      ready_.acquire();
      std::function<void()> job;
      {
        const std::lock_guard lock(mutex_);
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }
  std::mutex mutex_;
  std::counting_semaphore<> ready_{0};  // one count a job, and one a worker to stop
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
};

// One file of a batch. Whoever starts it first decodes it: the main thread
// that needs a file still queued decodes it itself rather than wait.
struct Job {
  std::string file;
  std::atomic<bool> started{false};
  std::promise<Result> promise;
  std::future<Result> result = promise.get_future();
};

}  // namespace

// Shared with the jobs, which may outlive the batch: a job whose batch has
// ended decodes nothing.
struct DecodeAhead::State {
  std::unordered_map<std::string, std::shared_ptr<Job>> pending;
  std::atomic<bool> ended{false};
  State* outer = nullptr;
};

namespace {
DecodeAhead::State* live = nullptr;  // the innermost batch; used from the main thread only
}

DecodeAhead::DecodeAhead(std::vector<std::string> files) : state_(std::make_shared<State>()) {
  State& s = *state_;
  for (std::string& f : files) {
    if (s.pending.count(f)) continue;
    auto job = std::make_shared<Job>();
    job->file = std::move(f);
    s.pending.emplace(job->file, job);
    Workers::get().run([state = state_, job] {
      if (state->ended || job->started.exchange(true)) return;
      try {
        job->promise.set_value(decodefile(job->file));
      } catch (...) {
        job->promise.set_exception(std::current_exception());
      }
    });
  }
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
  state_->ended = true;
}

namespace {

void predecodein(std::vector<std::uint8_t> bytes, std::optional<std::uint64_t> generation) {
  if (!pngorjpeg(bytes)) return;
  auto entry = std::make_shared<Predecoded>();
  entry->bytes = std::move(bytes);
  entry->image = entry->promise.get_future();
  {
    const std::lock_guard lock(predecodedmutex);
    if (generation && *generation != predecodedgeneration) return;
    predecoded.emplace(hashof(entry->bytes), entry);
  }
  // The job holds the entry weakly: one dropped and taken by no batch is not
  // decoded at all.
  std::weak_ptr<Predecoded> weak = entry;
  Workers::get().run([weak] {
    if (std::shared_ptr<Predecoded> p = weak.lock(); p && !p->claimed.exchange(true)) decodeentry(*p);
  });
}

}  // namespace

void predecode(std::vector<std::uint8_t> bytes) { predecodein(std::move(bytes), std::nullopt); }

namespace {

// Reads on a worker: the members of archive; with packs, each pack of archive
// on a worker of its own, then every member of it.
void readahead(const std::string& archive, std::vector<std::string> members, bool packs, const ZipComponent& keys) {
  if (members.empty()) return;
  std::uint64_t generation = 0;
  {
    const std::lock_guard lock(predecodedmutex);
    generation = predecodedgeneration;
  }
  auto reader = [&keys] {
    auto zip = std::make_shared<ZipComponent>();
    zip->sharepassword(keys);
    // Only pictures and the packs holding them are wanted here.
    zip->limits.maxsize = std::uint64_t{64} << 20;
    return zip;
  };
  if (!packs) {
    Workers::get().run([zip = reader(), archive, members = std::move(members), generation] {
      std::vector<std::uint8_t> bytes;
      if (zip->list(archive))
        for (const std::string& member : members)
          if (zip->read(member, bytes)) predecodein(std::move(bytes), generation);
    });
    return;
  }
  for (std::string& pack : members)
    Workers::get().run([zip = reader(), archive, pack = std::move(pack), generation] {
      std::vector<std::uint8_t> bytes;
      if (!zip->list(archive) || !zip->read(pack, bytes) || !zip->list(pack, std::move(bytes))) return;
      std::vector<std::string> inner;
      for (const ZipMember& m : zip->members()) inner.push_back(m.name);
      for (const std::string& name : inner)
        if (zip->read(name, bytes)) predecodein(std::move(bytes), generation);
    });
}

}  // namespace

void predecodemembers(const std::string& archive, std::vector<std::string> members, const ZipComponent& keys) {
  readahead(archive, std::move(members), false, keys);
}

void predecodepacks(const std::string& archive, std::vector<std::string> packs, const ZipComponent& keys) {
  readahead(archive, std::move(packs), true, keys);
}

void droppredecoded() {
  const std::lock_guard lock(predecodedmutex);
  predecoded.clear();
  ++predecodedgeneration;
}

std::optional<std::optional<Image>> takedecoded(const std::string& file, std::string& error,
                                                std::vector<std::uint8_t>* keep) {
  for (DecodeAhead::State* s = live; s; s = s->outer) {
    auto it = s->pending.find(file);
    if (it == s->pending.end()) continue;
    const std::shared_ptr<Job> job = std::move(it->second);
    s->pending.erase(it);
    // A file of a kind left alone is loaded as usual.
    Result r = job->started.exchange(true) ? job->result.get() : decodefile(job->file);
    if (!r.taken) return std::nullopt;
    if (!r.image) error = r.error;
    if (r.image && keep) *keep = std::move(r.bytes);
    return std::move(r.image);
  }
  return std::nullopt;
}

}  // namespace qv
