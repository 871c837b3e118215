// SIGINT and SIGTERM end the program cleanly in any state: a watcher thread
// takes them, the main thread ends the run at its next frame or loop turn, and
// when it cannot (a modal box, a long loading stage) the watcher removes what
// the run made and ends the process itself.
#pragma once

#include <functional>

namespace qv {

// Blocks both signals in the calling thread and in every thread made after it:
// call first thing in main.
void blockterminationsignals();

// Starts the watcher. cleanup removes what the run made; it runs on the
// watcher thread only when the main thread has not taken the request up
// within a few seconds.
void startsignalwatcher(std::function<void()> cleanup);
void stopsignalwatcher();

// The signal received, or 0.
int terminationsignal();
// The main thread has seen the request and ends the run itself.
void acknowledgetermination();

}  // namespace qv
