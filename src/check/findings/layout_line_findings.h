#pragma once

#include "check/findings/finding_list.h"

namespace kestran {

// The findings on the settings lines of the list's layout, 16 to 20: the
// rule line, repeated headings and their pages, the information lines.
void checkLayoutLines(FindingList& f);

}  // namespace kestran
