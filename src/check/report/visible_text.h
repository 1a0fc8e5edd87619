#pragma once

#include <string>
#include <string_view>

#include "tools/cp437.h"

// Texts from the board directory shown without letting any of their bytes
// act: a settings line or an answer may hold ESC or any other control byte.
namespace kestran {

// `text` in double quotes for a terminal: the PC characters 128 to 254 as
// their UTF-8 glyphs, blanks as they are (the quotes show trailing ones),
// and every other byte that is not printable ASCII as an escape: \t, \n,
// \r, \xNN; a quote or backslash of the text gets a backslash.
std::string quotedForTerminal(std::string_view text, const Cp437Table& table);

// A file name as it stands when all of it is printable ASCII without
// blanks, otherwise quoted as above.
std::string shownName(std::string_view name, const Cp437Table& table);

// `text` of the PC character set as a JSON string (quotes included), each
// byte mapped as the viewer maps it, so that no control character remains.
std::string jsonText(std::string_view text, const Cp437Table& table);

// A UTF-8 text as a JSON string: quotes, backslashes and control
// characters escaped.
std::string jsonUtf8(std::string_view utf8);

}  // namespace kestran
