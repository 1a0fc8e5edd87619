#pragma once

#include <string_view>

#include "kestran_rt_export.h"

namespace kestran {

// Erases every row, then homes the cursor: the erase alone leaves it where it
// was. Terminals and ANSI display files alike.
inline constexpr std::string_view kClearScreenAndHome = "\x1b[2J\x1b[H";

// Whether `descriptor` is a terminal that understands ANSI/VT100 escapes: a
// terminal whose TERM is set, not empty and not "dumb". The one test for
// every program that writes to a screen.
[[nodiscard]] KESTRAN_RT_EXPORT bool isSmartTerminal(int descriptor);

// The screen. On a smart terminal it speaks ANSI/VT100; otherwise (a log, a
// pipe) it writes plain lines with no escape codes. Nothing here ever fails
// or stops the run: a closed or full output only loses its bytes.
// A console on descriptor -1 has no screen and writes nothing.
struct TextConsole {
  int descriptor = 1;
  bool smart = false;
  int row = 1;  // the cursor's row, counted from 1
};

// Decides once, with isSmartTerminal, which form to speak.
KESTRAN_RT_EXPORT TextConsole openConsole(int descriptor = 1);

// Every row blank, cursor at row 1, column 1. Plain form: writes nothing.
KESTRAN_RT_EXPORT void clearScreen(TextConsole& console);

// Places the cursor. Plain form: moving down writes the empty lines that get
// there; moving up writes nothing, so each line stands on its own.
KESTRAN_RT_EXPORT void moveCursor(TextConsole& console, int row, int column);

// Writes the text's bytes at the cursor, then moves to column 1 of the next
// row.
KESTRAN_RT_EXPORT void writeScreenLine(TextConsole& console,
                                       std::string_view text);

}  // namespace kestran
