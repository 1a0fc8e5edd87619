#pragma once

namespace kestran {

// One whole job in the current directory: delete the old list, load the
// settings, write the list from every node's answers, close everything.
// Gives the exit code: 0, or 77 (having touched nothing) when root could not
// take the rights of the board directory's owner.
int runKestran();

}  // namespace kestran
