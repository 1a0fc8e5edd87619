#include "text/os_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#ifdef KESTRAN_FAULT_SEAM
#include <bitset>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <new>
#include <string_view>
#endif

namespace kestran::os {
namespace {

// What a wrapper does to the file system, for choosing which calls fail.
enum class CallKind { kOpen, kRead, kWrite, kClose, kStat, kSeek, kDelete };

#ifdef KESTRAN_FAULT_SEAM

// The fault seam of test builds. KESTRAN_FAULT holds the plan, read once:
//   kind=open|read|write|close|stat|seek|delete|any,call=N,errno=E,
//   mode=once|always[,partial=1]   the Nth matching call fails with E (a
//                                  name such as EIO, or a number); "always"
//                                  fails every matching call after it too;
//                                  "partial" lets a failing write put half
//                                  its bytes into the file first
//   alloc=N[,mode=once|always]     the Nth allocation after main starts
//                                  throws std::bad_alloc
// When KESTRAN_FAULT_REPORT names a file, each injected fault appends
//   fired <wrapper> <call number> <path> <offset>
// to it, and the end of main appends "open <fd> <path>" for each descriptor
// still open that was not open when main started, then "ended" with the
// number of matching calls and of allocations counted. The seam allocates
// nothing: it runs inside operator new.

// Descriptors from here up are not told apart at the end of main.
constexpr std::size_t kTrackedDescriptors = 1024;

struct FaultPlan {
  bool failsFiles = false;
  bool anyKind = false;
  CallKind kind = CallKind::kOpen;
  long failingCall = 0;
  long failingAllocation = 0;
  int error = EIO;
  bool always = false;
  bool partial = false;
  const char* report = nullptr;
  bool countingAllocations = false;  // from main on
  long calls = 0;
  long allocations = 0;
  std::bitset<kTrackedDescriptors> openAtStart;
};

struct NamedValue {
  std::string_view name;
  int value;
};

constexpr NamedValue kKinds[] = {
    {"open", static_cast<int>(CallKind::kOpen)},
    {"read", static_cast<int>(CallKind::kRead)},
    {"write", static_cast<int>(CallKind::kWrite)},
    {"close", static_cast<int>(CallKind::kClose)},
    {"stat", static_cast<int>(CallKind::kStat)},
    {"seek", static_cast<int>(CallKind::kSeek)},
    {"delete", static_cast<int>(CallKind::kDelete)},
};

constexpr NamedValue kErrors[] = {
    {"EIO", EIO},       {"ENOSPC", ENOSPC}, {"EACCES", EACCES},
    {"EPERM", EPERM},   {"EMFILE", EMFILE}, {"ENFILE", ENFILE},
    {"ENOMEM", ENOMEM}, {"EROFS", EROFS},   {"EDQUOT", EDQUOT},
    {"EFBIG", EFBIG},   {"EINTR", EINTR},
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
  if (plan.report == nullptr) return;
  int descriptor =
      ::open(plan.report, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (descriptor < 0) return;
  writeAll(descriptor, std::string_view(line.text, line.size));
  writeAll(descriptor, "\n");
  ::close(descriptor);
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

template <std::size_t kCount>
bool lookUp(std::string_view name, const NamedValue (&table)[kCount],
            int& value) {
  for (const NamedValue& entry : table) {
    if (entry.name == name) {
      value = entry.value;
      return true;
    }
  }
  return false;
}

void readPlan(FaultPlan& plan, const char* text) {
  std::string_view rest(text);
  bool kindGiven = false;
  while (!rest.empty()) {
    std::size_t comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view()
                                           : rest.substr(comma + 1);
    std::size_t equals = item.find('=');
    if (equals == std::string_view::npos) refusePlan(text);
    std::string_view key = item.substr(0, equals);
    std::string_view value = item.substr(equals + 1);
    int named = 0;
    long number = 0;
    if (key == "kind" && value == "any") {
      plan.anyKind = kindGiven = true;
    } else if (key == "kind" && lookUp(value, kKinds, named)) {
      plan.kind = static_cast<CallKind>(named);
      kindGiven = true;
    } else if (key == "call" && readNumber(value, number)) {
      plan.failingCall = number;
    } else if (key == "alloc" && readNumber(value, number)) {
      plan.failingAllocation = number;
    } else if (key == "errno" && lookUp(value, kErrors, named)) {
      plan.error = named;
    } else if (key == "errno" && readNumber(value, number)) {
      plan.error = static_cast<int>(number);
    } else if (key == "mode" && (value == "once" || value == "always")) {
      plan.always = value == "always";
    } else if (key == "partial" && (value == "0" || value == "1")) {
      plan.partial = value == "1";
    } else {
      refusePlan(text);
    }
  }
  plan.failsFiles = plan.failingCall > 0;
  if (plan.failsFiles != kindGiven) refusePlan(text);
  if (plan.failsFiles && plan.failingAllocation > 0) refusePlan(text);
}

FaultPlan& faultPlan() {
  static FaultPlan plan = [] {
    FaultPlan read;
    if (const char* text = std::getenv("KESTRAN_FAULT")) readPlan(read, text);
    read.report = std::getenv("KESTRAN_FAULT_REPORT");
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

// The errno the call is to fail with, or 0 when it is to go ahead.
int injectedError(CallKind kind, std::string_view wrapper, const char* path,
                  long offset = 0) {
  FaultPlan& plan = faultPlan();
  if (!plan.failsFiles || (!plan.anyKind && plan.kind != kind)) return 0;
  ++plan.calls;
  if (!fires(plan, plan.calls, plan.failingCall)) return 0;
  reportFault(plan, wrapper, plan.calls, path == nullptr ? "" : path, offset);
  return plan.error;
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

// For a call on a descriptor; a read reports where in the file it failed.
int injectedError(CallKind kind, std::string_view wrapper, int descriptor,
                  long offset = -1) {
  FaultPlan& plan = faultPlan();
  if (!plan.failsFiles || (!plan.anyKind && plan.kind != kind)) return 0;
  ++plan.calls;
  if (!fires(plan, plan.calls, plan.failingCall)) return 0;
  char path[PATH_MAX];
  if (offset < 0) offset = ::lseek(descriptor, 0, SEEK_CUR);
  reportFault(plan, wrapper, plan.calls, descriptorPath(descriptor, path),
              offset);
  return plan.error;
}

int injectedError(CallKind kind, std::string_view wrapper, DIR* directory) {
  return injectedError(kind, wrapper, ::dirfd(directory));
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

#else

constexpr int injectedError(CallKind, const char*, const char*, long = 0) {
  return 0;
}
constexpr int injectedError(CallKind, const char*, int, long = -1) { return 0; }
constexpr int injectedError(CallKind, const char*, DIR*) { return 0; }

#endif

int failWith(int error) {
  errno = error;
  return -1;
}

// A signal that arrives in the middle of a call is no failure of the file.
template <typename Call>
auto retryInterrupted(Call call) {
  decltype(call()) result;
  do {
    result = call();
  } while (result == -1 && errno == EINTR);
  return result;
}

}  // namespace

int openFile(const char* path, int flags, mode_t mode) {
  if (int error = injectedError(CallKind::kOpen, "openFile", path)) {
    return failWith(error);
  }
  return retryInterrupted([&] { return ::open(path, flags, mode); });
}

ssize_t readFile(int descriptor, void* data, std::size_t size) {
  if (int error = injectedError(CallKind::kRead, "readFile", descriptor)) {
    return failWith(error);
  }
  return retryInterrupted([&] { return ::read(descriptor, data, size); });
}

ssize_t readFileAt(int descriptor, void* data, std::size_t size, off_t offset) {
  if (int error =
          injectedError(CallKind::kRead, "readFileAt", descriptor, offset)) {
    return failWith(error);
  }
  return retryInterrupted(
      [&] { return ::pread(descriptor, data, size, offset); });
}

int writeFile(int descriptor, const void* data, std::size_t size,
              std::size_t& written) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  written = 0;
  if (int error = injectedError(CallKind::kWrite, "writeFile", descriptor)) {
#ifdef KESTRAN_FAULT_SEAM
    // A disk that fills part-way takes the first bytes of the block.
    if (faultPlan().partial) {
      ssize_t done = ::write(descriptor, bytes, size / 2);
      if (done > 0) written = static_cast<std::size_t>(done);
    }
#endif
    return failWith(error);
  }
  while (written < size) {
    ssize_t done = retryInterrupted(
        [&] { return ::write(descriptor, bytes + written, size - written); });
    if (done < 0) return -1;
    if (done == 0) {
      // A write that takes nothing and says nothing: treat it as a full disk.
      errno = ENOSPC;
      return -1;
    }
    written += static_cast<std::size_t>(done);
  }
  return 0;
}

int statDescriptor(int descriptor, struct stat& status) {
  if (int error =
          injectedError(CallKind::kStat, "statDescriptor", descriptor)) {
    return failWith(error);
  }
  return retryInterrupted([&] { return ::fstat(descriptor, &status); });
}

int statPath(const char* path, struct stat& status) {
  if (int error = injectedError(CallKind::kStat, "statPath", path)) {
    return failWith(error);
  }
  return retryInterrupted([&] { return ::stat(path, &status); });
}

int statLink(const char* path, struct stat& status) {
  if (int error = injectedError(CallKind::kStat, "statLink", path)) {
    return failWith(error);
  }
  return retryInterrupted([&] { return ::lstat(path, &status); });
}

off_t seekFile(int descriptor, off_t offset, int whence) {
  if (int error = injectedError(CallKind::kSeek, "seekFile", descriptor)) {
    return failWith(error);
  }
  return ::lseek(descriptor, offset, whence);
}

int truncateFile(int descriptor, off_t length) {
  if (int error = injectedError(CallKind::kWrite, "truncateFile", descriptor)) {
    return failWith(error);
  }
  return retryInterrupted([&] { return ::ftruncate(descriptor, length); });
}

int closeFile(int descriptor) {
  // A failing close still gives the descriptor up, as the system's does.
  int error = injectedError(CallKind::kClose, "closeFile", descriptor);
  int closed = ::close(descriptor);
  return error != 0 ? failWith(error) : closed;
}

int unlinkFile(const char* path) {
  if (int error = injectedError(CallKind::kDelete, "unlinkFile", path)) {
    return failWith(error);
  }
  return retryInterrupted([&] { return ::unlink(path); });
}

DIR* openDirectory(const char* path) {
  if (int error = injectedError(CallKind::kOpen, "openDirectory", path)) {
    errno = error;
    return nullptr;
  }
  DIR* directory;
  do {
    directory = ::opendir(path);
  } while (directory == nullptr && errno == EINTR);
  return directory;
}

dirent* readDirectory(DIR* directory) {
  if (int error = injectedError(CallKind::kRead, "readDirectory", directory)) {
    errno = error;
    return nullptr;
  }
  errno = 0;
  return ::readdir(directory);
}

int closeDirectory(DIR* directory) {
  int error = injectedError(CallKind::kClose, "closeDirectory", directory);
  int closed = ::closedir(directory);
  return error != 0 ? failWith(error) : closed;
}

}  // namespace kestran::os

#ifdef KESTRAN_FAULT_SEAM

namespace {

// Whether this allocation is the one (or one of those) to fail.
bool allocationFails() {
  kestran::os::FaultPlan& plan = kestran::os::faultPlan();
  if (!plan.countingAllocations) return false;
  ++plan.allocations;
  if (plan.failingAllocation == 0) return false;
  if (!kestran::os::fires(plan, plan.allocations, plan.failingAllocation)) {
    return false;
  }
  kestran::os::reportFault(plan, "operator-new", plan.allocations, "", 0);
  return true;
}

void* allocate(std::size_t size) {
  if (allocationFails()) throw std::bad_alloc();
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

}  // namespace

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

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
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

#endif
