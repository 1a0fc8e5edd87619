#pragma once

namespace kestran {

// The whole check: reads the command line, changes into the board
// directory, reports. Gives the exit status: 0 no error, 1 errors (or, with
// --strict, warnings), 2 a wrong command line, 77 root could not take the
// rights of the board directory's owner.
int checkMain(int argc, char** argv);

}  // namespace kestran
