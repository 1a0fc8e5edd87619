#include "check/current_list.h"

#include "core/board_list.h"
#include "core/failure_policy.h"
#include "core/line_reading.h"
#include "list/list_file.h"
#include "runtime/text_file.h"

namespace kestran {
namespace {

// The opening block's lines that the body repeats: rule, legend, heading.
constexpr int kRuleLine = 3;
constexpr int kLegendLine = 5;
constexpr int kHeadingLine = 7;
constexpr int kOpeningBlockLines = 8;

bool isInfoLine(std::string_view line) {
  return line.starts_with(kInfoColourCode) || line.starts_with(kInfoLabel) ||
         line.starts_with(kInfoNoLabel);
}

}  // namespace

std::optional<std::int64_t> currentListEntryLines() {
  TextFile file;
  applyFailurePolicy(openForReading(file, Text(kListFileName)));
  if (!isOpen(file)) return std::nullopt;
  std::int64_t entries = 0;
  Text rule;
  Text legend;
  Text heading;
  Text line;
  LineRead read;
  // The body runs from the opening block to the closing block's rule; a
  // heading block repeated in it is not an entry.
  for (int number = 1; (read = readNextLine(file, line)) != LineRead::kEnded;
       ++number) {
    if (read != LineRead::kRead) continue;
    if (number == kRuleLine) rule = line;
    if (number == kLegendLine) legend = line;
    if (number == kHeadingLine) heading = line;
    if (number <= kOpeningBlockLines) continue;
    if (line == rule) break;
    if (!line.empty() && line != legend && line != heading &&
        !isInfoLine(line)) {
      ++entries;
    }
  }
  applyFailurePolicy(closeFile(file));
  return entries;
}

}  // namespace kestran
