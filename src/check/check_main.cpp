/*
 * Program entry: passes the arguments to checkMain and returns its exit status.
 */
#include "check/check_run.h"

int main(int argc, char** argv) { return kestran::checkMain(argc, argv); }
