#include "answers/node_sequence.h"

#include "core/failure_policy.h"
#include "runtime/number_conversion.h"
#include "runtime/text_ops.h"

namespace kestran {
namespace {

// The questionnaire number stands at characters 7 and 8 of the name.
constexpr int kQuestionnaireStart = 7;
constexpr int kQuestionnaireWidth = 2;
constexpr std::string_view kDroppedDigit = "0";

}  // namespace

Text nodeFileName(std::string_view nameInUse, std::int16_t node) {
  Text stem;
  applyFailurePolicy(leftPart(nameInUse, kNodeNameStem, stem));
  Text name;
  const ErrorCode code = joinTexts({stem, trimLeading(numberText(node))}, name);
  applyFailurePolicy(code);
  return code == ErrorCode::kNone ? name : Text(nameInUse);
}

NodeCursor firstNode(const ListSettings& settings) {
  return {.currentNode = 1,
          .answerFileName = settings.answerFileName,
          .nodeCount = settings.nodeCount};
}

bool nextNode(NodeCursor& nodes, TextFile& answerFile, TextConsole& console) {
  if (nodes.nodeCount == 1) return false;
  // Counted in int: with 32767 nodes the node after the last is 32768, which
  // a 16-bit counter cannot hold. The counter stays at the last node then.
  const int node = nodes.currentNode + 1;
  if (node == nodes.nodeCount + 1) {
    nodes.nodeCount = 0;
    return false;
  }
  nodes.currentNode = static_cast<std::int16_t>(node);
  nodes.answerFileName = nodeFileName(nodes.answerFileName, nodes.currentNode);
  applyFailurePolicy(closeFile(answerFile));
  applyFailurePolicy(openForReading(answerFile, nodes.answerFileName));
  moveCursor(console, kNodeMessageRow, 1);
  writeScreenLine(console, Text(kNodeMessage) + numberText(nodes.currentNode));
  // A count of 0 or below still switches to node 2, but reads no more.
  return nodes.nodeCount > 1;
}

Text questionnaireNumberOf(std::string_view fileName) {
  Text first;
  applyFailurePolicy(midPart(fileName, kQuestionnaireStart, 1, first));
  Text number;
  if (first == kDroppedDigit) {
    applyFailurePolicy(midPart(fileName, kQuestionnaireStart + 1, 1, number));
  } else {
    applyFailurePolicy(
        midPart(fileName, kQuestionnaireStart, kQuestionnaireWidth, number));
  }
  return number;
}

}  // namespace kestran
