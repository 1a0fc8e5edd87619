#pragma once

#include <string_view>

namespace kestran {

// Where a folder without a settings file can start from, for the tools'
// messages: the boards that the package installs.
inline constexpr std::string_view kExamplesPointer =
    "the example boards in /usr/share/doc/kestran/examples/ show how to "
    "start one";

}  // namespace kestran
