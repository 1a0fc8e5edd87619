#pragma once

#include <cstdint>

namespace kestran {

// Counters that live for the whole run and run on across every node's
// answer file. Signed 16-bit, as the board host's own tools kept them.
struct RunState {
  std::int16_t entryParity = 0;       // 1 for odd entry lines, 2 for even
  std::int16_t entriesSincePage = 0;  // entry lines towards the next heading
  std::int16_t onFirstPage = 1;       // no first-page heading written yet
  std::int16_t infoIndex = 0;         // place in the information-label cycle
  std::int16_t currentNode = 1;       // node whose answer file is in use
};

}  // namespace kestran
