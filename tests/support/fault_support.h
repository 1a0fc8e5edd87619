#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/test_support.h"

namespace kestran::testing {

// kestran built with the fault seam (see fault_seam.cpp).
inline const std::string kKestranFaulty = KESTRAN_FAULTY_BIN;

// Copies examples/<board> into `dir`.
void copyExampleBoard(std::string_view board, const TempDir& dir);
// The golden list tests/list/golden/<name>.
std::string goldenList(std::string_view name);

// The list's lines: splitLines at CR LF.
std::vector<std::string> listLines(const std::string& bytes);
// The lines given back as bytes, each with its CR LF.
std::string joinLines(const std::vector<std::string>& lines);

// Whether `part` is `whole` with some of its items left out and nothing
// added, changed or reordered.
bool isSubsequence(std::string_view part, std::string_view whole);
bool isSubsequence(const std::vector<std::string>& part,
                   const std::vector<std::string>& whole);
// Whether `part` is `whole` with at most one run of adjacent items left out.
bool lacksOneRun(std::string_view part, std::string_view whole);
bool lacksOneRun(const std::vector<std::string>& part,
                 const std::vector<std::string>& whole);

// A tmpfs of `bytes` mounted on an existing directory while the object
// lives. Mounting needs root; `mounted()` says whether it worked and
// `refusal()` why not.
class SmallDisk {
 public:
  SmallDisk(const std::string& directory, unsigned long long bytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& refusal() const { return refusal_; }

 private:
  std::string directory_;
  bool mounted_ = false;
  std::string refusal_;
};

// Fills the file system of `directory` with the file `filler` until no byte
// is left, then gives back `leaveBytes` (a multiple of the page size).
// Returns the bytes then free.
unsigned long long fillDisk(const std::string& filler,
                            unsigned long long leaveBytes);

// One line of the seam's report: a fault that fired.
struct FiredFault {
  std::string wrapper;  // a name of os_calls.h: the call that failed
  long call = 0;
  std::string path;  // what it worked on, as the system names it
  long offset = 0;   // for reads: where in the file
};

// How a run of kestran-faulty went, with what its seam reported.
struct FaultRun {
  RunResult result;
  std::vector<FiredFault> fired;
  std::vector<std::string> stillOpen;  // descriptors the run left open
  bool ended = false;                  // main returned
  long calls = 0;  // the calls of the plan's kind that the run made
};

// Which fault loops try a fault: kestran's, the tools' or both.
enum class Loops { kBoth, kKestran, kTools };

// A fault the loops try: the Nth call of a kind fails, once or from then on.
struct Fault {
  const char* kind;   // a kind of call, "any", or "alloc"
  const char* error;  // the errno given; unused for "alloc"
  bool always;
  bool partial = false;  // a failing write takes half its bytes first
  Loops loops = Loops::kBoth;
};

// The faults of kestran's loop and the tools' loop, each row marked with
// the loops that try it.
extern const std::vector<Fault> kFaults;

// The seam's plan (KESTRAN_FAULT) for the fault at the `call`th call.
std::string planFor(const Fault& fault, long call);
// "write ENOSPC once partial", for the tables and traces.
std::string describe(const Fault& fault);

// Whether the fault made giving up root fail: a step of the switch, the
// look at the board directory's owner or a read of the user database. (A
// failing setUserId is the proof that root cannot be taken back.)
bool refusesOwnerRights(const FiredFault& fault);

// Runs kestran-faulty in `directory` with the plan (KESTRAN_FAULT), ending it
// after `timeoutSeconds`; the report goes to `reportPath`, which must lie
// outside the directory.
FaultRun runWithFault(const std::string& directory, const std::string& plan,
                      const std::string& reportPath,
                      unsigned timeoutSeconds = 10);
// The same for `program`, another build linked with the seam, run with
// `options` (a timeout of 0 becomes 10 seconds).
FaultRun runWithFault(const std::string& program, const std::string& directory,
                      const std::string& plan, const std::string& reportPath,
                      RunOptions options);

}  // namespace kestran::testing
