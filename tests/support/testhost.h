// Host services for tests: the null host, with each service replaceable by a
// function the test sets; installed for the test's lifetime.
#pragma once

#include <functional>
#include <string>

#include "gamedata/hostservices.h"

namespace qv::test {

// Each service calls the test's function when one is set; when none is set, cursorposition,
// timerspeed and startvideo fall back to NullHost, touchcapabilities returns 0, and the rest do
// nothing.
class TestHost : public NullHost {
 public:
  // Installs this object as the host and keeps the pointer installhost hands back, which the
  // destructor reinstalls; copying is deleted so that no second object restores the same pointer
  // again.
  TestHost() : previous_(installhost(this)) {}
  ~TestHost() override { installhost(previous_); }
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  std::function<void(bool horizontal, int clientpos)> onmovepointer;
  std::function<TPoint()> oncursorposition;
  std::function<void(TPoint)> onsetcursorposition;
  std::function<unsigned()> ontouchcapabilities;
  std::function<void(int)> onpresskey;
  std::function<double()> ontimerspeed;
  std::function<void()> oncapturefadeframe;
  std::function<void()> onkeepshownpicture;
  std::function<void()> ondrawnoisetextures;
  std::function<void(int)> onloadingprogress;
  std::function<void(const std::string&)> onerrordialog;
  std::function<VideoStart(const std::string&)> onstartvideo;
  std::function<void()> onstopvideo;

  void movepointer(bool horizontal, int pos) override {
    if (onmovepointer) onmovepointer(horizontal, pos);
  }
  TPoint cursorposition() override {
    return oncursorposition ? oncursorposition() : NullHost::cursorposition();
  }
  void setcursorposition(TPoint p) override {
    if (onsetcursorposition) onsetcursorposition(p);
    // Unlike the other services with no result, this one also runs NullHost's version after the
    // hook, so a hook sees the position without replacing NullHost's handling.
    NullHost::setcursorposition(p);
  }
  unsigned touchcapabilities() override {
    // Without a hook the answer is 0, not NullHost's value.
    return ontouchcapabilities ? ontouchcapabilities() : 0u;
  }
  void presskey(int key) override {
    if (onpresskey) onpresskey(key);
  }
  double timerspeed() override { return ontimerspeed ? ontimerspeed() : NullHost::timerspeed(); }
  void capturefadeframe() override {
    if (oncapturefadeframe) oncapturefadeframe();
  }
  void keepshownpicture() override {
    if (onkeepshownpicture) onkeepshownpicture();
  }
  void drawnoisetextures() override {
    if (ondrawnoisetextures) ondrawnoisetextures();
  }
  void loadingprogress(int stage) override {
    if (onloadingprogress) onloadingprogress(stage);
  }
  void errordialog(const std::string& text) override {
    if (onerrordialog) onerrordialog(text);
  }
  VideoStart startvideo(const std::string& file) override {
    return onstartvideo ? onstartvideo(file) : NullHost::startvideo(file);
  }
  void stopvideo() override {
    if (onstopvideo) onstopvideo();
  }

 private:
  // Set once in the constructor and only read back by the destructor.
  HostServices* previous_;
};

// The test host installed now (a test that has none installed must not call it).
inline TestHost& currenttesthost() { return dynamic_cast<TestHost&>(host()); }

}  // namespace qv::test
