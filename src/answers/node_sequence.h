#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/text.h"
#include "runtime/text_console.h"
#include "runtime/text_file.h"
#include "settings/list_settings.h"

namespace kestran {

inline constexpr std::string_view kNodeMessage =
    "Multi-Node System!  Adding Node #";
inline constexpr int kNodeMessageRow = 13;
// A node's file name keeps this much of the name in use, then the number.
inline constexpr int kNodeNameStem = 11;

// Which node's answer file is in use. Starts at node 1 with the configured
// name and node count; only the node step changes it.
struct NodeCursor {
  std::int16_t currentNode = 1;
  Text answerFileName;         // the name in use
  std::int16_t nodeCount = 0;  // set to 0 when the last node is done
};

// The name of `node`'s answer file after the file of the node before it,
// `nameInUse`: its first 11 characters, then the number.
Text nodeFileName(std::string_view nameInUse, std::int16_t node);

// The cursor at node 1, as the settings configure it.
NodeCursor firstNode(const ListSettings& settings);

// The node step, run at every end of an answer file: switches `answerFile`
// to the next node's file (named from the first 11 characters of the name
// in use and the node number) with a message on row 13, or ends the scan.
// Gives true exactly when the scan goes on (nodeCount above 1 afterwards).
bool nextNode(NodeCursor& nodes, TextFile& answerFile, TextConsole& console);

// The file name of `node`, the node after the one whose file is named
// `nameInUse`: the first 11 characters of that name and the number.
Text nodeFileName(std::string_view nameInUse, std::int16_t node);

// The questionnaire number from characters 7 and 8 of `fileName`, dropping a
// "0" at character 7.
Text questionnaireNumberOf(std::string_view fileName);

}  // namespace kestran
