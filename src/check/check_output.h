#pragma once

#include <string_view>

#include "core/tool_output.h"

namespace kestran {

// Adds `text` to the report, written out in blocks.
void put(ToolOutput& output, std::string_view text);

// One line on standard error: "kestran-check: " + message, which may carry
// a directory or an option as given: its control bytes are shown escaped.
void complain(std::string_view message);

}  // namespace kestran
