// The main window's shared state.
#include "host/mainwindow.h"

namespace qv {

namespace {
MainWindow* current = nullptr;
}

MainWindow::MainWindow(const MonotonicClock& c) : clock(c), timer(c) {}

MainWindow::~MainWindow() {
  if (current == this) current = nullptr;
}

MainWindow* mainwin() { return current; }
void setmainwin(MainWindow* w) { current = w; }

}  // namespace qv
