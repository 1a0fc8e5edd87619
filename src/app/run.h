#pragma once

namespace kestran {

// One whole job in the current directory: delete the old list, load the
// settings, write the list from every node's answers, close everything.
// Gives the exit code: 0, or, having touched nothing, 77 when root could not
// take the rights of the board directory's owner and kLockNotGotExitCode
// (lock_wait.h) when another process kept the board directory locked; or,
// having written nothing, kListNotMadeExitCode (list_file.h) when the list
// could not be made.
int runKestran();

}  // namespace kestran
