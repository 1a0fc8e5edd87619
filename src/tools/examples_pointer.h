#pragma once

#include <string_view>

namespace kestran {

// Where the package installs its example boards, from which a folder
// without a settings file can start.
inline constexpr std::string_view kExamplesFolder =
    "/usr/share/doc/kestran/examples/";

// The tools' pointer to them.
inline constexpr std::string_view kExamplesPointer =
    "the example boards in /usr/share/doc/kestran/examples/ show how to "
    "start one";
static_assert(kExamplesPointer.find(kExamplesFolder) != std::string_view::npos);

}  // namespace kestran
