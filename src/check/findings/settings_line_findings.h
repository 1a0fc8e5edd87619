#pragma once

#include "check/findings/finding_list.h"

namespace kestran {

// The findings on what settings lines 2 to 15 and the colours hold: text
// only, colours, advertisements, flag names and the node count.
void checkSettingsLines(FindingList& f);

}  // namespace kestran
