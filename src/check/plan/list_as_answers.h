#pragma once

#include <string_view>

#include "runtime/text_file.h"

namespace kestran {

// Whether a run would open its own list when it opens the answer file
// `name`: the run deletes the list, makes it anew before it reads any
// answer, and then finds it under any name that matches it as a case
// variant does. `opened` is the check's own opening of `name`, made now.
bool opensTheListItself(std::string_view name, const TextFile& opened);

}  // namespace kestran
