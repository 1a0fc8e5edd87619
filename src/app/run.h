#pragma once

namespace kestran {

// One whole job in the current directory: delete the old list, load the
// settings, write the list from every node's answers, close everything.
// Gives the exit code (runtime/front_end.h): kExitDone, or, having touched
// nothing, kExitOwnerRightsRefused when root could not take the rights of
// the board directory's owner and kExitLockNotGot when another process kept
// the board directory locked; or, having written nothing, kExitListNotMade
// when the list could not be made.
int runKestran();

}  // namespace kestran
