#include "view/key_wait.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstddef>

#include "runtime/os_file.h"
#include "view/terminal_restore.h"

namespace kestran {
namespace {

constexpr unsigned char kControlC = 3;
// Room for the bytes one key sends: a cursor key is an escape sequence, and
// what is left of it must not pass the next pause at once.
constexpr std::size_t kKeyBytes = 16;

}  // namespace

KeySource openKeySource() {
  int terminal = os::openFile("/dev/tty", O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (terminal >= 0) return {terminal, true};
  if (os::isTerminal(STDIN_FILENO) == 1) return {STDIN_FILENO, false};
  return {};
}

void closeKeySource(KeySource& source) {
  if (source.owned) (void)os::closeFile(source.descriptor);
  source = {};
}

KeyOutcome waitForKey(const KeySource& source) {
  if (source.descriptor < 0) return KeyOutcome::kGoOn;
  termios saved{};
  bool raw = os::terminalModes(source.descriptor, saved) == 0;
  if (raw) {
    noteModesBeforePause(source.descriptor, saved);
    termios keys = saved;
    keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    raw = os::setTerminalModes(source.descriptor, keys) == 0;
  }
  unsigned char key[kKeyBytes];
  const ssize_t got = os::readFile(source.descriptor, key, sizeof key);
  if (raw) os::setTerminalModes(source.descriptor, saved);
  forgetModesBeforePause();
  if (got > 0 && key[0] == kControlC) return KeyOutcome::kStop;
  return KeyOutcome::kGoOn;
}

}  // namespace kestran
