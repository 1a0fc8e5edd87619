#pragma once

#include <string>
#include <string_view>

#include "runtime/link_trust.h"
#include "tools/cp437.h"

namespace kestran {

// Why an input is not read although a link stands in its place, and how to
// have it read; `outcome` says what the run does instead.
std::string refusedLinkMessage(const RefusedLink& link,
                               std::string_view outcome,
                               const Cp437Table& table);

}  // namespace kestran
