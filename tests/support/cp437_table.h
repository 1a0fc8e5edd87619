#pragma once

#include <stdexcept>

#include "tools/cp437.h"

namespace kestran::testing {

// The PC character set as the tools load it, once for all of a program's
// tests; throws when the C library cannot convert it.
inline const Cp437Table& cp437Table() {
  static const Cp437Table table = [] {
    Cp437Table loaded;
    if (!loadCp437Table(loaded)) throw std::runtime_error("no IBM437");
    return loaded;
  }();
  return table;
}

}  // namespace kestran::testing
