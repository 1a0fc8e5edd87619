#pragma once

#include <termios.h>

namespace kestran {

// Puts the terminal back when SIGINT, SIGTERM, SIGHUP or SIGQUIT ends the
// viewer: the modes it had before a pause (see noteModesBeforePause) and,
// when the viewer writes escapes (`escapes`), the terminal's own colours and
// a visible cursor. Then the signal ends the program as it would have, so the
// parent sees 128 + the signal's number. A signal that was ignored when the
// viewer started stays ignored.
void restoreTerminalOnSignals(bool escapes);

// The modes of `descriptor` before a pause sets it raw, restored by a
// signal until forgetModesBeforePause.
void noteModesBeforePause(int descriptor, const termios& modes);
void forgetModesBeforePause();

}  // namespace kestran
