#pragma once

#include <string>
#include <string_view>

#include "runtime/text_console.h"

namespace kestran {

// The display-file forms of today's board hosts. A new form is a row of
// kHostForms and its colour writers in host_form.cpp.
enum class HostDialect {
  kAnsi,      // CP437 bytes with ANSI colour and clear-screen sequences
  kUtf8Ansi,  // the same sequences around UTF-8 text
  kPipe,      // CP437 bytes with pipe codes (|07, |CL, |PA)
  kCtrlA,     // CP437 bytes with Ctrl-A codes
  kPlain,     // CP437 bytes, display codes removed
};

// The bytes a terminal or a host acts on: NUL, ENQ (answerback), BEL, BS,
// HT, LF, VT, FF, CR, SO, SI (character sets), CAN, SUB, ESC and DEL. Every
// other byte below 32 is one of the PC's glyphs (a heart, a smiling face,
// arrows) that callers put in board names on purpose.
inline constexpr char kActedOnList[] =
    "\x00\x05\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x18\x1a\x1b\x7f";
inline constexpr std::string_view kActedOnBytes(kActedOnList,
                                                sizeof kActedOnList - 1);

struct HostFormFacts {
  std::string_view option = {};
  // The option's lines in the usage text, "\n" between them.
  std::string_view help = {};
  HostDialect dialect = HostDialect::kPlain;
  // What "@CLS@" and "@PAUSE@" become; empty where the form has no such code.
  std::string_view clearScreen = {};
  std::string_view pause = {};
  // The text as UTF-8, each byte its PC glyph; otherwise the CP437 bytes.
  bool utf8 = false;
  // The text's bytes written as a stand-in: they must not reach a caller's
  // terminal. The codes of every host family in the text are broken in
  // every form alike (kCodeFamilies).
  std::string_view standsInFor = {};
  // Whether a SAUCE record may end the file (--sauce).
  bool sauceMayFollow = false;
};

// One row per dialect, in the enum's order; what a row leaves out is the
// default: CP437 text, no clear-screen or pause code, no stand-ins, no
// SAUCE.
inline constexpr HostFormFacts kHostForms[] = {
    {.option = "--ans",
     .help = "write a CP437 display file with ANSI colours (.ans;\n"
             "every host); a pause becomes nothing",
     .dialect = HostDialect::kAnsi,
     .clearScreen = kClearScreenAndHome,
     .standsInFor = kActedOnBytes,
     .sauceMayFollow = true},
    {.option = "--utf8-ans",
     .help = "the same in UTF-8 (Synchronet .utf8, ENiGMA, Mystic)",
     .dialect = HostDialect::kUtf8Ansi,
     .clearScreen = kClearScreenAndHome,
     .utf8 = true},
    {.option = "--pipe",
     .help = "write pipe codes |00-|23, |CL, |PA (Mystic, ENiGMA,\n"
             "Talisman, Maximus, WWIV)",
     .dialect = HostDialect::kPipe,
     .clearScreen = "|CL",
     .pause = "|PA",
     .standsInFor = kActedOnBytes},
    {.option = "--ctrl-a",
     .help = "write Ctrl-A codes (Synchronet .asc and .msg)",
     .dialect = HostDialect::kCtrlA,
     .clearScreen = "\x01L",
     .pause = "\x01P",
     .standsInFor = kActedOnBytes},
    {.option = "--plain",
     .help = "write the list without its display codes",
     .dialect = HostDialect::kPlain,
     .standsInFor = kActedOnBytes},
};

// The row of `dialect`.
const HostFormFacts& hostForm(HostDialect dialect);

// The row whose option is `option`; none when no form has it.
const HostFormFacts* hostFormWithOption(std::string_view option);

// The options of the forms that a SAUCE record may follow, as a usage text
// names them: "--ans", or "--ans or --x".
std::string sauceFormOptions();

}  // namespace kestran
