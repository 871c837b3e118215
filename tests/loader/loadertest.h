// Test support: a fresh game state per test, the captured message list and a
// watchdog that ends the run when a reader hangs.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "support/testhost.h"
#include "support/world.h"
#include "gamedata/basetypes.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"

namespace qv {

// Aborts the test program when not destroyed within the given seconds: a
// reader that loops at the end of a member must fail, not hang the suite.
class Watchdog {
 public:
  explicit Watchdog(int seconds) {
    thread_ = std::thread([this, seconds] {
      std::unique_lock lock(m_);
      if (!cv_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) {
        std::fputs("watchdog: a reader did not finish\n", stderr);
        std::abort();
      }
    });
  }
  ~Watchdog() {
    {
      std::lock_guard lock(m_);
      done_ = true;
    }
    cv_.notify_one();
    thread_.join();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread thread_;
};

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetmainvars();
    test::gamescreen();
    messages.clear();
    setlogsink([this](const std::string& s) { messages.push_back(s); });
  }
  void TearDown() override { setlogsink(nullptr); }
  StringList messages;
  test::TestHost host;
};

}  // namespace qv
