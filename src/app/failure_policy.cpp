/*
 * Throws MemoryExhausted for the two memory codes and ignores others.
 */
#include "app/failure_policy.h"

namespace kestran {

void passOver(ErrorCode code) {
  if (code == ErrorCode::kOutOfMemory || code == ErrorCode::kOutOfTextSpace) {
    throw MemoryExhausted{};
  }
}

}  // namespace kestran
