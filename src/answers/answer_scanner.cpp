// Placeholder until the real implementation lands.
#include "answers/answer_scanner.h"
namespace kestran {
void examineAnswerLine(Text&, const ListSettings&, RunState&, BoardEntry&, ListFile&) {}
void scanAnswers(ListSettings&, RunState&, BoardEntry&, TextFile&, ListFile&, TextConsole&) {}
}  // namespace kestran
