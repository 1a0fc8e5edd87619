// Placeholder until the real implementation lands.
#include "list/list_file.h"
namespace kestran {
void openListFile(ListFile&) {}
void writeOpeningBlock(ListFile&, const ListSettings&) {}
void writeEntryLine(ListFile&, const ListSettings&, RunState&, BoardEntry&) {}
void writeInfoLine(ListFile&, const ListSettings&, RunState&, std::string_view) {}
void writeClosingBlock(ListFile&, const ListSettings&, std::string_view, TextFile&, TextConsole&) {}
}  // namespace kestran
