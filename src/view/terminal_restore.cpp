#include "view/terminal_restore.h"

#include <unistd.h>

#include <atomic>
#include <csignal>

#include "runtime/os_file.h"

namespace kestran {
namespace {

// CAN ends an escape sequence that a signal cut short, then the terminal's
// own colours and a visible cursor.
constexpr char kRestoreEscapes[] = "\x18\x1b[0m\x1b[?25h\n";
constexpr char kRestoreLineEnd[] = "\n";
constexpr int kRestoredSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What a signal handler must know. It runs on its own, so this is the one
// state of the viewer outside its records; written only with its signals
// able to arrive at any point, hence the fences.
struct TerminalToRestore {
  termios modes{};
  volatile std::sig_atomic_t descriptor = -1;  // -1: no modes to restore
  volatile std::sig_atomic_t escapes = 0;
};
TerminalToRestore toRestore;

// Only async-signal-safe calls: tcsetattr, write, raise.
extern "C" void restoreAndEnd(int signal) {
  if (toRestore.descriptor >= 0) {
    tcsetattr(toRestore.descriptor, TCSANOW, &toRestore.modes);
  }
  if (toRestore.escapes) {
    [[maybe_unused]] ssize_t ignored =
        write(STDOUT_FILENO, kRestoreEscapes, sizeof kRestoreEscapes - 1);
  } else {
    [[maybe_unused]] ssize_t ignored =
        write(STDOUT_FILENO, kRestoreLineEnd, sizeof kRestoreLineEnd - 1);
  }
  // The handler was reset to the default on entry, and the signal is held
  // until it returns: then it ends the program.
  raise(signal);
}

}  // namespace

void restoreTerminalOnSignals(bool escapes) {
  toRestore.escapes = escapes ? 1 : 0;
  struct sigaction action {};
  action.sa_handler = restoreAndEnd;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signal : kRestoredSignals) sigaddset(&action.sa_mask, signal);
  for (int signal : kRestoredSignals) {
    struct sigaction before {};
    if (os::signalAction(signal, nullptr, &before) != 0) continue;
    if (before.sa_handler == SIG_IGN) continue;
    (void)os::signalAction(signal, &action, nullptr);
  }
}

void noteModesBeforePause(int descriptor, const termios& modes) {
  toRestore.descriptor = -1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  toRestore.modes = modes;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  toRestore.descriptor = descriptor;
}

void forgetModesBeforePause() { toRestore.descriptor = -1; }

}  // namespace kestran
