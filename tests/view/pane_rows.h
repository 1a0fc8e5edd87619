#pragma once

// The viewer's tests read a TmuxPane back with the colours tmux keeps for
// each character.

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/tmux_pane.h"

namespace kestran::testing {

// `command`, then "[exit N]" on the pane with its exit status, for the
// tests to wait for.
inline std::string showingExit(const std::string& command) {
  return command + "; echo \"[exit $?]\"";
}

// One row of the pane: its text, and the colours of its first non-blank
// character as the SGR numbers in force there (39 and 49: the terminal's
// own). Bold with 30-37 counts as the bright 90-97, and blink with 40-47 as
// the bright 100-107, as BBS terminals show them.
struct Row {
  std::string text;
  int foreground = 39;
  int background = 49;
};

// A row with the foreground and background of each of its non-blank
// characters, in order.
struct ColouredRow {
  Row row;
  std::vector<std::pair<int, int>> colours;
};

inline std::vector<ColouredRow> colouredRowsOf(const std::string& capture) {
  std::vector<ColouredRow> rows(1);
  int foreground = 39, background = 49;
  bool bold = false, blink = false;
  for (std::size_t i = 0; i < capture.size(); ++i) {
    char c = capture[i];
    if (c == '\x1b' && i + 1 < capture.size() && capture[i + 1] == '[') {
      std::size_t end = capture.find_first_of("ABCDEFGHJKSTfmhl", i + 2);
      if (end == std::string::npos) break;
      if (capture[end] == 'm') {
        std::string numbers = capture.substr(i + 2, end - i - 2);
        std::size_t at = 0;
        do {
          std::size_t semicolon = numbers.find(';', at);
          int n = std::atoi(numbers.substr(at, semicolon - at).c_str());
          if (n == 0) foreground = 39, background = 49, bold = blink = false;
          if (n == 1) bold = true;
          if (n == 5) blink = true;
          if (n == 22) bold = false;
          if (n == 25) blink = false;
          if ((n >= 30 && n <= 39) || (n >= 90 && n <= 97)) foreground = n;
          if ((n >= 40 && n <= 49) || (n >= 100 && n <= 107)) background = n;
          at = semicolon == std::string::npos ? semicolon : semicolon + 1;
        } while (at != std::string::npos);
      }
      i = end;
    } else if (c == '\n') {
      rows.emplace_back();
    } else {
      // A UTF-8 character's first byte stands for all of it.
      bool starts = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      if (starts && c != ' ') {
        int shownForeground = bold && foreground >= 30 && foreground <= 37
                                  ? foreground + 60
                                  : foreground;
        int shownBackground = blink && background >= 40 && background <= 47
                                  ? background + 60
                                  : background;
        if (rows.back().colours.empty()) {
          rows.back().row.foreground = shownForeground;
          rows.back().row.background = shownBackground;
        }
        rows.back().colours.emplace_back(shownForeground, shownBackground);
      }
      rows.back().row.text += c;
    }
  }
  return rows;
}

inline std::vector<Row> rowsOf(const std::string& capture) {
  std::vector<Row> rows;
  for (const ColouredRow& coloured : colouredRowsOf(capture)) {
    rows.push_back(coloured.row);
  }
  return rows;
}

}  // namespace kestran::testing
