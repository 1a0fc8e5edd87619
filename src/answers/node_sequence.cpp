// Placeholder until the real implementation lands.
#include "answers/node_sequence.h"
namespace kestran {
bool nextNode(ListSettings&, RunState&, TextFile&, TextConsole&) { return false; }
Text questionnaireNumberOf(std::string_view) { return {}; }
}  // namespace kestran
