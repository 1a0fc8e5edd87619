#pragma once

#include "text/error_code.h"

namespace kestran {

// Thrown by passOver when memory is exhausted; the run catches it, closes
// every file and ends with exit code 0.
struct MemoryExhausted {};

// The run's one failure policy. Every failure is silent and affects only the
// operation that failed, so this returns for every code except memory
// exhaustion (kOutOfMemory, and kOutOfTextSpace: no room for a line's text),
// which ends the run by throwing MemoryExhausted. Inline: it stands after
// nearly every call.
inline void passOver(ErrorCode code) {
  if (code == ErrorCode::kOutOfMemory || code == ErrorCode::kOutOfTextSpace)
      [[unlikely]] {
    throw MemoryExhausted{};
  }
}

}  // namespace kestran
