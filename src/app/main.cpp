#include "app/run.h"
#include "app/start_request.h"
#include "runtime/front_end.h"

// The settings file is the only configuration; see start_request.h for the
// two arguments that are understood.
int main(int argc, char** argv) {
  const kestran::StartRequest request =
      kestran::startRequestOf(kestran::startProgram(argc, argv));
  if (request != kestran::StartRequest::kRun) {
    return kestran::printRequested(request);
  }
  return kestran::runKestran();
}
