#pragma once

#include <string>
#include <vector>

#include "support/test_support.h"

namespace kestran::testing {

// `text` as one shell word.
std::string quoted(const std::string& text);

// A real 80x25 terminal: a tmux server of its own, on a socket in a
// directory of its own, so that panes side by side never meet and nothing is
// left behind. The pane runs `command` (a shell command line) in `directory`
// (empty: the test's own) and stays open after it ends, so that its screen
// can be read back.
class TmuxPane {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  explicit TmuxPane(const std::string& command,
                    const std::string& directory = "");
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  // Waits a minute at most for the command to end; false when it did not.
  [[nodiscard]] bool waitForEnd();
  // The screen's rows as they stand, without colours, trailing blanks cut.
  std::vector<std::string> screenRows();
  // The pane's history and screen, with tmux's escapes for the colours.
  std::string capture();
  void sendKeys(const std::string& keys);
  // Waits until the pane shows `text`, or one of `texts`, and gives the
  // capture; after a minute it gives up, so that a test that goes wrong
  // fails instead of hanging.
  std::string waitFor(const std::string& text);
  std::string waitForAny(const std::vector<std::string>& texts);
  // The pane's terminal device.
  std::string tty();

 private:
  TempDir dir_;
  std::string tmux_;
};

// Runs `program` in `directory` on a TmuxPane and gives the screen it
// leaves: kRows rows, trailing blanks cut.
std::vector<std::string> runInTerminal(const std::string& program,
                                       const std::string& directory);

}  // namespace kestran::testing
