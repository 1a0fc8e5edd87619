#pragma once

#include <cstdint>

#include "core/board_list.h"
#include "list/list_file.h"
#include "runtime/text_console.h"
#include "runtime/text_file.h"
#include "settings/list_settings.h"

namespace kestran {

// The name of advertisement file `number`: ad#1.bbs, ad#2.bbs, ...
Text adFileName(std::int16_t number);

// How many advertisement files are copied in: the whole-number value of
// adCountText, 0 when it has none.
std::int16_t adCountOf(const ListSettings& settings);

// The advertisement section's start: the pause before the first file and
// the progress lines; gives how many files follow.
std::int16_t startAdvertisements(ListFile& list, const ListSettings& settings,
                                 TextConsole& console);

// One advertisement file: opened (a missing one reads as empty), copied
// line by line, each call one read (false at its end), and the pause after
// it written as it is closed.
void openAdvertisement(TextFile& adFile, std::int16_t number);
bool copyAdLine(ListFile& list, TextFile& adFile);
void endAdvertisement(ListFile& list, TextFile& adFile);

// Copies ad#1.bbs .. ad#N.bbs (N the whole-number value of adCountText) into
// the list, "@PAUSE@" before the first and after each; a missing file counts
// as an empty one. Writes its progress lines at the cursor.
void writeAdvertisements(ListFile& list, const ListSettings& settings,
                         TextFile& adFile, TextConsole& console);

}  // namespace kestran
