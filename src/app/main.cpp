#include "app/run.h"
#include "app/start_request.h"

// The settings file is the only configuration; see start_request.h for the
// two arguments that are understood.
int main(int argc, char** argv) {
  switch (kestran::startRequestOf(argc, argv)) {
    case kestran::StartRequest::kHelp:
      return kestran::printText(kestran::kHelpText);
    case kestran::StartRequest::kVersion:
      return kestran::printText(kestran::kVersionText);
    case kestran::StartRequest::kRun:
      break;
  }
  return kestran::runKestran();
}
