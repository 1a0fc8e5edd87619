#pragma once

namespace kestran {

// One whole job in the current directory: delete the old list, load the
// settings, write the list from every node's answers, close everything.
// Gives the exit code, which is always 0.
int runKestran();

}  // namespace kestran
