#pragma once

#include <string_view>

#include "tools/tool_output.h"

namespace kestran {

// Adds `text` to the report, written out in blocks.
void put(ToolOutput& output, std::string_view text);

}  // namespace kestran
