// A test suite drawing on OpenGL: one hidden window of the given client size
// with its context, opened once for the suite and current for every test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/glwindow.h"

namespace qv::test {

template <int Width, int Height>
class HiddenGlWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    GlWindowOptions options;
    options.width = Width;
    options.height = Height;
    options.hidden = true;
    window_ = GlWindow::open(options, error).release();
    ASSERT_NE(window_, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
  }

  static inline GlWindow* window_ = nullptr;
};

}  // namespace qv::test
