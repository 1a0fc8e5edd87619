#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check/findings/findings.h"
#include "check/judgement/list_judgement.h"
#include "check/plan/run_plan.h"
#include "list/board_entry.h"
#include "settings/list_settings.h"
#include "tools/cp437.h"

// The JSON form of a check: {"settings": ..., "boards": [...],
// "plan": ..., "findings": [...], "errors": N, "warnings": N}, written in
// pieces so that the boards go out as the scan finds them.
namespace kestran {

// "{", the settings as understood, and the opening of the board array.
std::string jsonOpening(const ListSettings& settings, const Cp437Table& table);

// One board as the list shows it, with the information lines written
// under its entry line; `first` leaves out the comma before it.
std::string jsonBoard(std::int16_t node, const BoardEntry& entry,
                      const std::vector<Text>& info, const Cp437Table& table,
                      bool first);

// Tonight's list against the list there now, for the plan: the counts, and
// board by board the lost, the changed with their changes and the new, and
// the other lines that change.
std::string jsonTonight(const ListJudgement& judgement, const ReadList& now,
                        const ReadList& tonight, const Cp437Table& table);

// The end of the board array, the plan with `tonight` (jsonTonight), the
// findings and "}".
std::string jsonClosing(const RunPlan& plan, const std::string& tonight,
                        const std::vector<Text>& infoBeforeFirstBoard,
                        const std::vector<Finding>& findings,
                        const Cp437Table& table);

}  // namespace kestran
