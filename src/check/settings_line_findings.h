#pragma once

#include <string_view>

#include "check/finding_list.h"

namespace kestran {

// Digits, perhaps signed, with nothing else: a number written plainly,
// which also fits 16 bits.
bool isPlainNumber(std::string_view line);

// The findings on what each settings line holds, in the order of the
// lines: text only, colours, advertisements, flag names, node count, rule
// line, headings and information lines.
void checkSettingsLines(FindingList& f);

}  // namespace kestran
