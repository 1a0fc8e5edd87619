/*
 * Collects report text in output.pending and leaves flushWhenFull to write out full blocks.
 */
#include "check/report/check_output.h"

namespace kestran {
namespace {

constexpr std::size_t kOutputBlock = 65536;

}  // namespace

void put(ToolOutput& output, std::string_view text) {
  output.pending += text;
  flushWhenFull(output, kOutputBlock);
}

}  // namespace kestran
