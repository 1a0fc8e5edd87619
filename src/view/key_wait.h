#pragma once

namespace kestran {

// Where the caller's key comes from at a pause: the controlling terminal,
// else standard input when it is a terminal.
struct KeySource {
  int descriptor = -1;  // -1: nobody to wait for
  bool owned = false;   // opened here, so closed here
};

KeySource openKeySource();
void closeKeySource(KeySource& source);

enum class KeyOutcome { kGoOn, kStop };

// Waits for one key press with the terminal in raw mode, then puts the
// terminal back as it was. Ctrl-C stops (signals from the keyboard are off
// while waiting); a signal from elsewhere finds the modes to restore noted
// (view/terminal_restore.h). A source that ends goes on.
KeyOutcome waitForKey(const KeySource& source);

}  // namespace kestran
