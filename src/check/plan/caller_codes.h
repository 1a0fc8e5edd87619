#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/text.h"
#include "settings/list_settings.h"
#include "tools/display_code.h"

namespace kestran {

struct RunPlan;

// A display code that a caller's answer puts into the list: the host acts
// on it, and every form of the viewer shows it as the code it is.
struct CallerCode {
  std::int16_t node = 1;
  Text file;  // the node's answer file, under the name it was found
  std::int64_t line = 0;
  std::string_view field;  // "the board name", "the information text", ...
  Text code;               // as it stands in the list
  ListPiece piece;         // what it does
};

// Reads the answer files the plan reads, in its order, with the run's line
// examiner, and gives each code that an entry or information line of the
// list gets from an answer, with the answer's file and line.
std::vector<CallerCode> callerCodes(const RunPlan& plan,
                                    const ListSettings& settings);

}  // namespace kestran
