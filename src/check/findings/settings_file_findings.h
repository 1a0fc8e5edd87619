#pragma once

#include "check/findings/finding_list.h"

namespace kestran {

// The findings on the settings file as a whole: its line ends and a
// Ctrl-Z with bytes after it.
void checkSettingsEnds(FindingList& f);

// Lines too long to read.
void checkTooLongLines(FindingList& f);

// A file that stops early without line 16 ending the reading: the lines
// after its last one keep their defaults, perhaps because one was lost.
void checkShortFile(FindingList& f);

}  // namespace kestran
