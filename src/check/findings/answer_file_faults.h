#pragma once

#include <vector>

#include "check/findings/findings.h"
#include "check/plan/run_plan.h"
#include "tools/cp437.h"

namespace kestran {

// What the bytes of each answer file read keep from the run, each with the
// line as Kestran reads it and what is lost: an LF inside a line (in a
// file whose lines otherwise end in CR), a line too long to read, a Ctrl-Z
// with bytes after it, NUL bytes.
std::vector<Finding> answerFileFaults(const RunPlan& plan,
                                      const Cp437Table& table);

}  // namespace kestran
