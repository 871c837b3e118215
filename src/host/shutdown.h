// Closing the main window: the close handler that honours or refuses a close,
// and the destroy handler that releases the device and removes the work folder.
#pragma once

#include "host/mainwindow.h"

namespace qv {

// Honoured in game, after a refused game, for a failed device and when forced
// (a second copy, a termination signal); refused while the game starts up or loads. An
// honoured close stops the audio, stops a playing video, removes the editor's
// run signal and ends the frames. True when honoured.
bool formclose(MainWindow& win, CloseOrigin origin);

// Frees the device, removes the work folder with everything in it, then lets
// the single-instance lock go (in that order, so that a copy started meanwhile
// never loses its files).
void formdestroy(MainWindow& win);

// Carries out the close that code in a tick or an input routine asked for.
void honourcloserequest(MainWindow& win);

// What a run made that must not outlive it, removed without the handlers: the
// work folder and the lock (when the lock is ours) and the run signal. For
// ends that bypass the window's close (a signal the main thread cannot take
// up, a library that calls exit()).
void removeleftovers(MainWindow& win);

// Ends the process at once for a termination signal, in whatever state: the
// close (forced), the destroy handler and the run's own output, then the exit
// with 128 + the signal's number.
[[noreturn]] void terminatenow(MainWindow& win, int signal);

}  // namespace qv
