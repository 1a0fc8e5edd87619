/*
 * Drives a private tmux server through shell commands, each starting with the same prefix that
 * names the server's socket. The constructor starts a session whose pane runs the command, signals
 * a channel when the command ends, and then sleeps to keep the screen readable. Callers wait for
 * that signal or poll the captured text, and the destructor stops the server.
 */
#include "support/tmux_pane.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace kestran::testing {

namespace {

constexpr const char* kSession = "pane";

}  // namespace

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    // Inside single quotes nothing can be escaped, so a quote closes the word, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return out + "'";
}

TmuxPane::TmuxPane(const std::string& command, const std::string& directory)
    : tmux_("tmux -S " + quoted(dir_.file("socket")) + " -f /dev/null ") {
  // The end is signalled on a channel rather than written, so that the
  // screen stays as the command left it.
  const std::string inPane =
      command + "; " + tmux_ + "wait-for -S ended; sleep 600";
  // `inPane` is quoted as a whole because two shells read it: the one std::system starts and the
  // one in the pane.
  const std::string start =
      tmux_ + "new-session -d -x " + std::to_string(kColumns) + " -y " +
      std::to_string(kRows) + " -s " + kSession +
      (directory.empty() ? "" : " -c " + quoted(directory)) + " " +
      quoted(inPane);
  if (std::system(start.c_str()) != 0) {
    throw std::runtime_error("cannot start tmux");
  }
}

TmuxPane::~TmuxPane() {
  if (std::system((tmux_ + "kill-server").c_str()) != 0) {
    ADD_FAILURE() << "the tmux server was gone before the test ended";
  }
}

bool TmuxPane::waitForEnd() {
  // tmux remembers a signal sent before the wait begins, so a command that ends early is not
  // missed. timeout ends the wait with a nonzero status.
  return std::system(("timeout 60 " + tmux_ + "wait-for ended").c_str()) == 0;
}

std::vector<std::string> TmuxPane::screenRows() {
  std::vector<std::string> rows =
      splitLines(commandOutput(tmux_ + "capture-pane -p -t " + kSession), "\n");
  rows.resize(kRows);
  // For a blank row the search gives npos, and npos + 1 is 0, so the whole row is erased.
  for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
  return rows;
}

std::string TmuxPane::capture() {
  return commandOutput(tmux_ + "capture-pane -e -p -S - -E - -t " + kSession);
}

void TmuxPane::sendKeys(const std::string& keys) {
  // `keys` reaches the shell unquoted, so several keys can be given as separate words, and the
  // caller must quote special characters.
  if (std::system((tmux_ + "send-keys -t " + kSession + " " + keys).c_str()) !=
      0) {
    throw std::runtime_error("cannot send keys to tmux");
  }
}

std::string TmuxPane::waitFor(const std::string& text) {
  return waitForAny({text});
}

std::string TmuxPane::waitForAny(const std::vector<std::string>& texts) {
  std::string shown;
  // 1200 tries 50 ms apart make the minute, plus the time the captures take. The text searched
  // includes colour escapes, so a phrase that changes colour midway does not match.
  for (int tries = 0; tries < 1200; ++tries) {
    shown = capture();
    for (const std::string& text : texts) {
      if (shown.find(text) != std::string::npos) return shown;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // The last capture comes back without any match, so the caller has to check it for the text.
  return shown;
}

std::string TmuxPane::tty() {
  const std::string shown =
      commandOutput(tmux_ + "display -p -t " + kSession + " '#{pane_tty}'");
  return shown.substr(0, shown.find('\n'));
}

std::vector<std::string> runInTerminal(const std::string& program,
                                       const std::string& directory) {
  TmuxPane pane(quoted(program), directory);
  if (!pane.waitForEnd()) throw std::runtime_error("the program did not end");
  return pane.screenRows();
}

}  // namespace kestran::testing
