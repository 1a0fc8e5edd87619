#pragma once

#include <new>

#include "runtime/error_code.h"

namespace kestran {

// The run's one failure policy. Every failure is silent and affects only the
// operation that failed, so this returns for every code except memory
// exhaustion (kOutOfMemory, and kOutOfTextSpace: no room for a line's text),
// which ends the run by throwing std::bad_alloc, the same way a failed
// allocation anywhere else leaves: the run catches it, closes every file and
// ends with exit code 0. Inline: it stands after nearly every call.
inline void applyFailurePolicy(ErrorCode code) {
  if (code == ErrorCode::kOutOfMemory || code == ErrorCode::kOutOfTextSpace)
      [[unlikely]] {
    throw std::bad_alloc();
  }
}

}  // namespace kestran
