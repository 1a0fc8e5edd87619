#pragma once

#include <string_view>

#include "text/text.h"
#include "text/text_file.h"

namespace kestran {

// The name under which the run's reader found `file`, opened for reading
// as `requested`: the requested name itself, or the entry of its directory
// whose name differs only in letter case (a directory copied from DOS).
// Empty when the file is not open.
Text openedName(const TextFile& file, std::string_view requested);

}  // namespace kestran
