#pragma once

#include "check/findings/findings.h"

namespace kestran {

// The settings file is not there: every setting would take its default, no
// answer file is named and no board listed; the examples show a start.
Finding missingSettingsFinding();

}  // namespace kestran
