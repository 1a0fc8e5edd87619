#pragma once

#include <string_view>

#include "answers/board_entry.h"
#include "app/run_state.h"
#include "list/list_file.h"
#include "settings/list_settings.h"
#include "text/text_console.h"
#include "text/text_file.h"

namespace kestran {

// Examines one answer line (steps 4 to 8 of the scan): takes a field into
// `entry`, or has the list writer write an entry line or an information line.
// Empties `answerLine` after an information line.
void examineAnswerLine(Text& answerLine, const ListSettings& settings,
                       RunState& state, BoardEntry& entry, ListFile& list);

// Scans node 1's answer file (settings.answerFileName) and, through
// nextNode, every further node's, writing entry and information lines as
// their tags arrive. Returns when all nodes are done; the last answer file
// is left for the run to close.
void scanAnswers(ListSettings& settings, RunState& state, BoardEntry& entry,
                 TextFile& answerFile, ListFile& list, TextConsole& console);

}  // namespace kestran
