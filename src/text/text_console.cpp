// Placeholder until the real implementation lands.
#include "text/text_console.h"
namespace kestran {
TextConsole openConsole(int descriptor) { return TextConsole{descriptor, false, 1}; }
void clearScreen(TextConsole&) {}
void moveCursor(TextConsole&, int, int) {}
void writeScreenLine(TextConsole&, std::string_view) {}
}  // namespace kestran
