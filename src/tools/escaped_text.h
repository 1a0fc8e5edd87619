#pragma once

#include <string>
#include <string_view>

namespace kestran {

// Whether the user's locale (LC_ALL, LC_CTYPE, LANG) gives UTF-8 text, as
// the terminal showing standard error then reads it.
bool localeIsUtf8();

// `text` as it may be shown on a terminal: every byte a terminal could act
// on is written as \xHH (two lower-case hex digits) and a backslash as \\,
// so that a file name holding an escape sequence cannot retitle the window
// or move the cursor. Acted on are the controls 0-31 and DEL, and the C1
// controls 0x80-0x9F: in UTF-8 (`utf8`) those encoded as C2 80-C2 9F and
// every byte that is not part of a well-formed character; otherwise every
// byte 0x80-0x9F. Everything else stands as it is.
std::string escapedText(std::string_view text, bool utf8);

// Adds `lead` and then `byte` as `digits` lower-case hex digits to `out`:
// "\\x" and 2 give \x1b, "\\u" and 4 give \u001b.
void appendHexEscape(std::string& out, std::string_view lead,
                     unsigned char byte, int digits);

}  // namespace kestran
