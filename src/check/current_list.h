#pragma once

#include <cstdint>
#include <optional>

namespace kestran {

// The entry lines of the list file in the current directory, as a run
// before wrote it; none when there is no list file to read.
std::optional<std::int64_t> currentListEntryLines();

}  // namespace kestran
