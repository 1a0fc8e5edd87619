#pragma once

#include "core/board_list.h"
#include "list/list_file.h"
#include "settings/list_settings.h"
#include "text/text_console.h"
#include "text/text_file.h"

namespace kestran {

// Copies ad#1.bbs .. ad#N.bbs (N the whole-number value of adCountText) into
// the list, "@PAUSE@" before the first and after each; a missing file counts
// as an empty one. Writes its progress lines at the cursor.
void writeAdvertisements(ListFile& list, const ListSettings& settings,
                         TextFile& adFile, TextConsole& console);

}  // namespace kestran
