#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/cp437.h"

namespace kestran {

// The display-file forms of today's board hosts.
enum class HostDialect {
  kAnsi,      // CP437 bytes with ANSI colour and clear-screen sequences
  kUtf8Ansi,  // the same sequences around UTF-8 text
  kPipe,      // CP437 bytes with pipe codes (|07, |CL, |PA)
  kCtrlA,     // CP437 bytes with Ctrl-A codes
  kPlain,     // CP437 bytes, display codes removed
};

// Written in place of a control byte of the list's text that a terminal or
// host acts on (NUL, ENQ, BEL, BS, HT, LF, VT, FF, CR, SO, SI, CAN, SUB, ESC,
// DEL; in the Ctrl-A form also Ctrl-A) in the forms that carry CP437 bytes:
// it must not reach a caller's terminal. The other bytes below 32 are PC
// glyphs and stay. The UTF-8 form shows every byte's PC glyph instead.
inline constexpr char kControlStandIn = '?';

// A list being converted line by line into one host form. Every colour
// code, "@CLS@" and "@PAUSE@" is translated where it stands, even when it
// repeats the colour in force, so the form can be read back into the list.
struct HostForm {
  HostDialect dialect = HostDialect::kAnsi;
  // The colour of the last colour code; none before the first one.
  std::optional<std::uint8_t> attribute;
  // What the form has written so far, for the SAUCE record.
  std::size_t bytesWritten = 0;
  std::size_t lineCount = 0;
  // The board name, from the first line that reads "NAME  List of BBS's",
  // the control bytes a terminal acts on as kControlStandIn.
  std::optional<std::string> boardName;
};

// Appends one list line in the form, ended by CR LF. Text that is not a
// display code in the list never becomes a code or a control sequence of
// the form: the control bytes a terminal acts on become kControlStandIn
// (their glyphs in UTF-8), a "|" or a heart that a pipe-code host would read
// as a code is split from what follows by the foreground code in force, and
// where a code translates to nothing an "@" that would open a list code with
// the text after it becomes kControlStandIn.
void renderHostLine(HostForm& form, const Cp437Table& table,
                    std::string_view line, std::string& out);

}  // namespace kestran
