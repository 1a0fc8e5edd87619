/*
 * Hands the command line to viewMain and returns its exit status.
 */
#include "view/view_run.h"

int main(int argc, char** argv) { return kestran::viewMain(argc, argv); }
