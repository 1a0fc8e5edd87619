// The fault seam of kestran-faulty: answers the run-time's fault hook from a
// plan, counts allocations, and reports what it did. KESTRAN_FAULT holds the
// plan, read once:
//   kind=K,call=N,errno=E,mode=once|always[,partial=1]
//                                  the Nth call of kind K (open, read,
//                                  write, close, stat, seek, lock, delete,
//                                  owner, terminal, any, or the name of
//                                  one wrapper as in os_calls.h) fails with E
//                                  (a name such as EIO, or a number); "always"
//                                  fails every matching call after it too;
//                                  "partial" lets a failing write put half its
//                                  bytes into the file first
//   alloc=N[,mode=once|always]     the Nth allocation after main starts
//                                  throws std::bad_alloc
//   rename=N,from=A,onto=B         the Nth rename the run makes (renameAt)
//                                  goes ahead, and right after it, before
//                                  the run's next call, A is renamed onto B:
//                                  someone taking a name the run has just
//                                  given a file; with or without one of the
//                                  faults above
// When KESTRAN_FAULT_REPORT names a file, each injected fault (and the rename
// after which A is renamed onto B) appends
//   fired <wrapper> <call number> <path> <offset>
// to it, and the end of main appends "open <fd> <path>" for each descriptor
// still open that was not open when main started, then "ended" with the
// number of matching calls and of allocations counted. The seam allocates
// nothing: it runs inside operator new.

#include <fcntl.h>
#include <unistd.h>

#include <bitset>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>

#include "runtime/fault_hook.h"
#include "support/os_calls.h"

namespace kestran::os {
namespace {

using testing::kAllocationName;
using testing::kOsCallNames;
using testing::namesOf;

// Descriptors from here up are not told apart at the end of main.
constexpr std::size_t kTrackedDescriptors = 1024;
constexpr std::string_view kAnyKind = "any";

struct FaultPlan {
  bool failsFiles = false;
  std::string_view kind;  // of the calls counted, or kAnyKind
  long failingCall = 0;
  long failingAllocation = 0;
  int error = EIO;
  bool always = false;
  bool partial = false;
  // rename=N: after the Nth rename, `renameFrom` is renamed onto
  // `renameOnto`, at the next call.
  long renameAfter = 0;
  long renames = 0;
  bool renamePending = false;
  char renameFrom[PATH_MAX] = {};
  char renameOnto[PATH_MAX] = {};
  // Opened before main, so that a run that gives up root for another
  // user's rights can still report.
  int reportDescriptor = -1;
  bool countingAllocations = false;  // from main on
  long calls = 0;
  long allocations = 0;
  std::bitset<kTrackedDescriptors> openAtStart;
};

struct NamedError {
  std::string_view name;
  int value;
};

constexpr NamedError kErrors[] = {
    {"EIO", EIO},       {"ENOSPC", ENOSPC},
    {"EACCES", EACCES}, {"EPERM", EPERM},
    {"EMFILE", EMFILE}, {"ENFILE", ENFILE},
    {"ENOMEM", ENOMEM}, {"EROFS", EROFS},
    {"EDQUOT", EDQUOT}, {"EFBIG", EFBIG},
    {"EINTR", EINTR},   {"ENOLCK", ENOLCK},
    {"ENOSYS", ENOSYS}, {"EWOULDBLOCK", EWOULDBLOCK},
    {"ENOENT", ENOENT},
};

void writeAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t done = ::write(descriptor, bytes.data(), bytes.size());
    if (done <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
}

// A line of the report, built from its pieces without allocating.
struct ReportLine {
  char text[2 * PATH_MAX];
  std::size_t size = 0;

  void add(std::string_view piece) {
    for (char c : piece) {
      if (size < sizeof text) text[size++] = c;
    }
  }
  void add(long number) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, number);
    add(std::string_view(digits,
                         static_cast<std::size_t>(result.ptr - digits)));
  }
};

void appendToReport(const FaultPlan& plan, const ReportLine& line) {
  if (plan.reportDescriptor < 0) return;
  writeAll(plan.reportDescriptor, std::string_view(line.text, line.size));
  writeAll(plan.reportDescriptor, "\n");
}

[[noreturn]] void refusePlan(const char* text) {
  writeAll(STDERR_FILENO, "KESTRAN_FAULT: cannot read the plan: ");
  writeAll(STDERR_FILENO, text);
  writeAll(STDERR_FILENO, "\n");
  std::abort();
}

bool readNumber(std::string_view text, long& number) {
  auto result = std::from_chars(text.data(), text.data() + text.size(), number);
  return result.ec == std::errc() && result.ptr == text.data() + text.size() &&
         number > 0;
}

// A path of the plan, kept with its NUL for the system call.
bool readPath(std::string_view text, char (&path)[PATH_MAX]) {
  if (text.empty() || text.size() >= sizeof path) return false;
  text.copy(path, text.size());
  path[text.size()] = '\0';
  return true;
}

bool isKind(std::string_view name) {
  if (name == kAnyKind) return true;
  for (const auto& entry : kOsCallNames) {
    if (entry.kind == name || entry.name == name) return true;
  }
  return false;
}

bool readError(std::string_view name, int& error) {
  for (const NamedError& entry : kErrors) {
    if (entry.name == name) {
      error = entry.value;
      return true;
    }
  }
  long number = 0;
  if (!readNumber(name, number) || number > INT_MAX) return false;
  error = static_cast<int>(number);
  return true;
}

void readPlan(FaultPlan& plan, const char* text) {
  std::string_view rest(text);
  while (!rest.empty()) {
    std::size_t comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view()
                                           : rest.substr(comma + 1);
    std::size_t equals = item.find('=');
    if (equals == std::string_view::npos) refusePlan(text);
    std::string_view key = item.substr(0, equals);
    std::string_view value = item.substr(equals + 1);
    if (key == "kind" && isKind(value)) {
      plan.kind = value;
    } else if (key == "call" && readNumber(value, plan.failingCall)) {
    } else if (key == "alloc" && readNumber(value, plan.failingAllocation)) {
    } else if (key == "errno" && readError(value, plan.error)) {
    } else if (key == "mode" && (value == "once" || value == "always")) {
      plan.always = value == "always";
    } else if (key == "partial" && (value == "0" || value == "1")) {
      plan.partial = value == "1";
    } else if (key == "rename" && readNumber(value, plan.renameAfter)) {
    } else if (key == "from" && readPath(value, plan.renameFrom)) {
    } else if (key == "onto" && readPath(value, plan.renameOnto)) {
    } else {
      refusePlan(text);
    }
  }
  plan.failsFiles = plan.failingCall > 0;
  if (plan.failsFiles == plan.kind.empty()) refusePlan(text);
  const bool renames = plan.renameAfter > 0;
  if (renames != (plan.renameFrom[0] != '\0') ||
      renames != (plan.renameOnto[0] != '\0')) {
    refusePlan(text);
  }
  if (plan.failsFiles && plan.failingAllocation > 0) refusePlan(text);
}

FaultPlan& faultPlan() {
  static FaultPlan plan = [] {
    FaultPlan read;
    if (const char* text = std::getenv("KESTRAN_FAULT")) readPlan(read, text);
    if (const char* report = std::getenv("KESTRAN_FAULT_REPORT")) {
      read.reportDescriptor =
          ::open(report, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }
    return read;
  }();
  return plan;
}

bool fires(const FaultPlan& plan, long count, long failing) {
  return plan.always ? count >= failing : count == failing;
}

void reportFault(const FaultPlan& plan, std::string_view wrapper, long number,
                 std::string_view path, long offset) {
  ReportLine line;
  line.add("fired ");
  line.add(wrapper);
  line.add(" ");
  line.add(number);
  line.add(" ");
  line.add(path.empty() ? std::string_view("-") : path);
  line.add(" ");
  line.add(offset);
  appendToReport(plan, line);
}

// The name a descriptor stands for, as the system shows it.
std::string_view descriptorPath(int descriptor, char (&path)[PATH_MAX]) {
  char link[32] = "/proc/self/fd/";
  auto end = std::to_chars(link + 14, link + sizeof link - 1, descriptor).ptr;
  *end = '\0';
  ssize_t size = ::readlink(link, path, sizeof path);
  return size > 0 ? std::string_view(path, static_cast<std::size_t>(size))
                  : std::string_view();
}

// Gives each open descriptor but the one reading the list to `use`.
template <typename Use>
void forEachOpenDescriptor(Use use) {
  DIR* directory = ::opendir("/proc/self/fd");
  if (directory == nullptr) return;
  while (dirent* entry = ::readdir(directory)) {
    int descriptor = 0;
    std::string_view name(entry->d_name);
    auto result =
        std::from_chars(name.data(), name.data() + name.size(), descriptor);
    if (result.ec == std::errc() && descriptor != ::dirfd(directory)) {
      use(descriptor);
    }
  }
  ::closedir(directory);
}

void noteOpenDescriptors(FaultPlan& plan) {
  forEachOpenDescriptor([&](int descriptor) {
    if (static_cast<std::size_t>(descriptor) < kTrackedDescriptors) {
      plan.openAtStart.set(static_cast<std::size_t>(descriptor));
    }
  });
}

void reportOpenDescriptors(const FaultPlan& plan) {
  forEachOpenDescriptor([&](int descriptor) {
    if (static_cast<std::size_t>(descriptor) < kTrackedDescriptors &&
        plan.openAtStart.test(static_cast<std::size_t>(descriptor))) {
      return;
    }
    char path[PATH_MAX];
    ReportLine line;
    line.add("open ");
    line.add(static_cast<long>(descriptor));
    line.add(" ");
    line.add(descriptorPath(descriptor, path));
    appendToReport(plan, line);
  });
  ReportLine ended;
  ended.add("ended calls=");
  ended.add(plan.calls);
  ended.add(" allocations=");
  ended.add(plan.allocations);
  appendToReport(plan, ended);
}

// Where the call works, for the report: its path, and for a read the offset
// in the file it failed at.
void reportCall(const FaultPlan& plan, const CallSite& site) {
  const std::string_view wrapper = namesOf(site.call).name;
  if (site.path != nullptr) {
    reportFault(plan, wrapper, plan.calls, site.path, 0);
    return;
  }
  const int descriptor =
      site.directory != nullptr ? ::dirfd(site.directory) : site.descriptor;
  const long offset =
      site.offset >= 0 ? site.offset : ::lseek(descriptor, 0, SEEK_CUR);
  char path[PATH_MAX];
  reportFault(plan, wrapper, plan.calls, descriptorPath(descriptor, path),
              offset);
}

// Whether this allocation is the one (or one of those) to fail.
bool allocationFails() {
  FaultPlan& plan = faultPlan();
  if (!plan.countingAllocations) return false;
  ++plan.allocations;
  if (plan.failingAllocation == 0) return false;
  if (!fires(plan, plan.allocations, plan.failingAllocation)) return false;
  reportFault(plan, kAllocationName, plan.allocations, "", 0);
  return true;
}

void* allocate(std::size_t size) {
  if (allocationFails()) throw std::bad_alloc();
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

// The plan's rename, once its rename has gone ahead: the first thing that
// happens after it.
void renameAfterRename(FaultPlan& plan, const CallSite& site) {
  if (plan.renamePending) {
    plan.renamePending = false;
    (void)::rename(plan.renameFrom, plan.renameOnto);
  }
  if (plan.renameAfter > 0 && site.call == OsCall::kRenameAt &&
      ++plan.renames == plan.renameAfter) {
    plan.renamePending = true;
    reportFault(plan, namesOf(site.call).name, plan.renames,
                site.path != nullptr ? site.path : "", 0);
  }
}

}  // namespace

InjectedFault injectedFault(const CallSite& site) {
  FaultPlan& plan = faultPlan();
  renameAfterRename(plan, site);
  if (!plan.failsFiles ||
      (plan.kind != kAnyKind && plan.kind != namesOf(site.call).kind &&
       plan.kind != namesOf(site.call).name)) {
    return {};
  }
  ++plan.calls;
  if (!fires(plan, plan.calls, plan.failingCall)) return {};
  reportCall(plan, site);
  return {plan.error, plan.partial};
}

}  // namespace kestran::os

// The faulty program is linked with --wrap=main: allocations are counted
// from here on, and the descriptors still open are reported at the end.
extern "C" int __real_main(int argc, char** argv);
extern "C" int __wrap_main(int argc, char** argv) {
  kestran::os::FaultPlan& plan = kestran::os::faultPlan();
  kestran::os::noteOpenDescriptors(plan);
  plan.countingAllocations = true;
  const int code = __real_main(argc, argv);
  plan.countingAllocations = false;
  kestran::os::reportOpenDescriptors(plan);
  return code;
}

void* operator new(std::size_t size) { return kestran::os::allocate(size); }
void* operator new[](std::size_t size) { return kestran::os::allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return kestran::os::allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return kestran::os::allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
