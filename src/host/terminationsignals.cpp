// The termination signals.
#include "host/terminationsignals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/windowevents.h"

namespace qv {

namespace {

// How long the main thread has to acknowledge a signal before the watcher cleans up and ends the
// process itself.
constexpr auto graceperiod = std::chrono::seconds(3);

// Holds the first signal's number, 0 until one arrives; a later signal replaces the number but
// starts no second wait.
std::atomic<int> received{0};
std::atomic<bool> acknowledged{false};
std::atomic<bool> stopping{false};
// Never destroyed: a library that calls exit() while the watcher runs must not
// end in std::terminate.
std::thread& watcher = *new std::thread;
std::function<void()>& cleanupfn = *new std::function<void()>;

sigset_t terminationset() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

void watch() {
  const sigset_t set = terminationset();
  // A tenth of a second per wait, so a stop request is seen within about that long.
  const timespec step{0, 100'000'000};
  while (!stopping) {
    const int sig = sigtimedwait(&set, nullptr, &step);
    // A timeout or an interruption gives no signal.
    if (sig <= 0) continue;
    if (received.exchange(sig) != 0) continue;
    // Wakes the main thread's event wait, so it can see the request without another event arriving
    // first.
    wakewindowevents();
    const auto until = std::chrono::steady_clock::now() + graceperiod;
    while (!acknowledged && !stopping && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (acknowledged || stopping) continue;
    // _Exit runs no atexit handlers and no static destructors, so output is flushed by hand first;
    // for example, SIGTERM (15) exits with 143.
    if (cleanupfn) cleanupfn();
    std::fflush(nullptr);
    std::_Exit(128 + sig);
  }
}

}  // namespace

void blockterminationsignals() {
  const sigset_t set = terminationset();
  // Blocked signals stay pending for sigtimedwait instead of taking their default action, and
  // threads made later inherit the mask.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void startsignalwatcher(std::function<void()> cleanup) {
  // A second start while the watcher runs keeps the first cleanup.
  if (watcher.joinable()) return;
  cleanupfn = std::move(cleanup);
  stopping = false;
  watcher = std::thread(watch);
}

void stopsignalwatcher() {
  stopping = true;
  if (watcher.joinable()) watcher.join();
  cleanupfn = nullptr;
}

int terminationsignal() { return received.load(); }

void acknowledgetermination() { acknowledged = true; }

}  // namespace qv
