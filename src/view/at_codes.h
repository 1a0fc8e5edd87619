#pragma once

#include <cstddef>
#include <string_view>

namespace kestran {

// Whether a host of "@" codes (Synchronet's "@name@" in display files of any
// form, "@EXEC:module@" and "@INCLUDE:file@" among them) could read
// `shown` from `at` on as a code: an "@" that another "@" follows with no
// ESC, Ctrl-A, CR or LF between. The host acts on those bytes on their own,
// so no name holds one; anything else may be part of a name.
bool opensAtCode(std::string_view shown, std::size_t at);

// Whether `between`, written right after the first "@", keeps it from
// opening a code: it holds a byte that no name holds.
bool breaksAtCode(std::string_view between);

}  // namespace kestran
