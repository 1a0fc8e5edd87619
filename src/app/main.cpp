#include "app/run.h"

// Arguments are ignored: the settings file is the only configuration.
int main() { return kestran::runKestran(); }
