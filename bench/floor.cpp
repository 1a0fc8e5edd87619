// The floor: the system calls a run over a board directory cannot do
// without, and no other work. Run it in the board directory in place of
// kestran:
//
//   floor REFERENCE_LIST REFERENCE_SCREEN REPORT INPUT...
//
// REFERENCE_LIST is the kestran.lst that kestran wrote for this directory,
// REFERENCE_SCREEN what it wrote on the screen, INPUT the files it reads
// (settings file first, then the answer files in node order).
//
// Before the timed part it maps the reference list and works out where the
// list file is closed and reopened: before every entry line (together with
// the heading block in front of it) and every information line. The timed
// part then makes the calls the run requires:
//   - deletes kestran.lst;
//   - writes each screen line with one write;
//   - reads every input file in 512-byte blocks until a read gives nothing;
//   - for each stretch of the list between two reopens: one open that
//     follows no link (the first one creating the file, which must not be
//     there), one look at which file it opened, the stretch's bytes in
//     writes of at most 512, one close.
// Answer file reads are spread evenly between the list stretches, as a run
// interleaves them. REPORT receives "untimed_ns stretches reads": the time
// spent outside the timed part, to be taken off the process's wall time.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kBlock = 512;
constexpr const char* kListName = "kestran.lst";
// Lines of the display-code list (no advertisements) before the first entry
// and after the last.
constexpr std::size_t kOpeningLines = 8;
constexpr std::size_t kClosingLines = 7;
constexpr mode_t kListMode = 0644;

using Clock = std::chrono::steady_clock;

struct Plan {
  std::string_view list;
  std::vector<std::size_t> stretchStarts;  // offsets into list
  std::string screen;
  std::vector<std::string_view> screenLines;
  std::vector<std::string> inputs;
  std::uint64_t answerReads = 0;  // planned reads of the answer files
};

struct Reader {
  const Plan* plan;
  std::size_t file = 1;  // index into inputs; 0 is the settings file
  int descriptor = -1;
  std::uint64_t reads = 0;
  std::array<char, kBlock> block{};
};

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "floor: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

// Lines of a list written with CR LF, without their line ends.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Between the opening and the closing block, a stretch starts at every
// line that is not part of a heading block: a heading block is three lines
// whose third is empty, and it belongs to the entry line after it.
void findStretches(Plan& plan) {
  std::vector<std::string_view> lines = splitLines(plan.list);
  plan.stretchStarts.push_back(0);
  if (lines.size() < kOpeningLines + kClosingLines) return;
  std::size_t first = kOpeningLines;
  std::size_t last = lines.size() - kClosingLines;  // one past the middle
  auto emptyAt = [&](std::size_t i) {
    return i >= first && i < last && lines[i].empty();
  };
  for (std::size_t i = first; i < last; ++i) {
    bool startsStretch =
        !lines[i].empty() && !emptyAt(i + 1) && (i == first || !emptyAt(i - 1));
    if (startsStretch) {
      plan.stretchStarts.push_back(
          static_cast<std::size_t>(lines[i].data() - plan.list.data()));
    }
  }
}

std::string_view mapFile(const char* name) {
  int descriptor = ::open(name, O_RDONLY);
  if (descriptor < 0) die(name);
  struct stat info {};
  if (::fstat(descriptor, &info) != 0) die(name);
  std::size_t size = static_cast<std::size_t>(info.st_size);
  if (size == 0) return {};
  void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE,
                      descriptor, 0);
  if (data == MAP_FAILED) die(name);
  ::close(descriptor);
  return {static_cast<const char*>(data), size};
}

void writeAll(int descriptor, std::string_view bytes, const char* name) {
  while (!bytes.empty()) {
    ssize_t n = ::write(descriptor, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) die(name);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void readWhole(const std::string& name, std::array<char, kBlock>& block) {
  int descriptor = ::open(name.c_str(), O_RDONLY);
  if (descriptor < 0) die(name);
  while (::read(descriptor, block.data(), kBlock) > 0) {
  }
  ::close(descriptor);
}

// One block of the answer files, moving on to the next file at each end.
bool readBlock(Reader& reader) {
  const std::vector<std::string>& inputs = reader.plan->inputs;
  if (reader.file >= inputs.size()) return false;
  if (reader.descriptor < 0) {
    reader.descriptor = ::open(inputs[reader.file].c_str(), O_RDONLY);
    if (reader.descriptor < 0) die(inputs[reader.file]);
  }
  ++reader.reads;
  if (::read(reader.descriptor, reader.block.data(), kBlock) <= 0) {
    ::close(reader.descriptor);
    reader.descriptor = -1;
    ++reader.file;
  }
  return true;
}

// Which file the list is: a run writes only to the one it created, so each
// opening, made without following a link, is followed by a look at which
// file it opened.
struct FileIdentity {
  std::uint32_t deviceMajor = 0;
  std::uint32_t deviceMinor = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity identityOf(int descriptor) {
  struct statx identity {};
  if (::statx(descriptor, "", AT_EMPTY_PATH, STATX_INO, &identity) != 0) {
    die(kListName);
  }
  return {identity.stx_dev_major, identity.stx_dev_minor, identity.stx_ino};
}

void writeStretch(std::string_view bytes, bool first, FileIdentity& list) {
  int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | (first ? O_CREAT | O_EXCL : 0);
  int descriptor = ::open(kListName, flags, kListMode);
  if (descriptor < 0) die(kListName);
  if (first) {
    list = identityOf(descriptor);
  } else if (!(identityOf(descriptor) == list)) {
    errno = ESTALE;
    die(kListName);
  }
  while (!bytes.empty()) {
    std::string_view part = bytes.substr(0, kBlock);
    writeAll(descriptor, part, kListName);
    bytes.remove_prefix(part.size());
  }
  if (::close(descriptor) != 0) die(kListName);
}

std::uint64_t timedPart(const Plan& plan) {
  ::unlink(kListName);
  for (std::string_view line : plan.screenLines) writeAll(1, line, "screen");
  std::array<char, kBlock> block{};
  readWhole(plan.inputs[0], block);

  Reader reader{&plan};
  FileIdentity list;
  std::size_t stretches = plan.stretchStarts.size();
  for (std::size_t s = 0; s < stretches; ++s) {
    std::size_t begin = plan.stretchStarts[s];
    std::size_t end =
        s + 1 < stretches ? plan.stretchStarts[s + 1] : plan.list.size();
    writeStretch(plan.list.substr(begin, end - begin), s == 0, list);
    std::uint64_t due = plan.answerReads * (s + 1) / stretches;
    while (reader.reads < due && readBlock(reader)) {
    }
  }
  while (readBlock(reader)) {
  }
  return reader.reads;
}

}  // namespace

int main(int argc, char** argv) {
  Clock::time_point started = Clock::now();
  if (argc < 5) {
    std::fprintf(stderr,
                 "usage: floor REFERENCE_LIST REFERENCE_SCREEN REPORT "
                 "SETTINGS ANSWERS...\n");
    return 2;
  }
  Plan plan;
  plan.list = mapFile(argv[1]);
  findStretches(plan);
  {
    std::ifstream screen(argv[2], std::ios::binary);
    if (!screen) die(argv[2]);
    plan.screen.assign(std::istreambuf_iterator<char>(screen), {});
  }
  for (std::size_t start = 0; start < plan.screen.size();) {
    std::size_t end = plan.screen.find('\n', start);
    end = end == std::string::npos ? plan.screen.size() : end + 1;
    plan.screenLines.push_back(
        std::string_view(plan.screen).substr(start, end - start));
    start = end;
  }
  for (int i = 4; i < argc; ++i) {
    plan.inputs.emplace_back(argv[i]);
    struct stat info {};
    if (::stat(argv[i], &info) != 0) die(argv[i]);
    // A run reads until a refill gives nothing: one more than the blocks.
    if (i > 4)
      plan.answerReads += static_cast<std::uint64_t>(info.st_size) / kBlock + 1;
  }

  Clock::time_point timedStart = Clock::now();
  std::uint64_t reads = timedPart(plan);
  Clock::time_point timedEnd = Clock::now();

  std::FILE* report = std::fopen(argv[3], "w");
  if (report == nullptr) die(argv[3]);
  auto untimed = (timedStart - started) + (Clock::now() - timedEnd);
  std::fprintf(report, "%lld %zu %llu\n",
               static_cast<long long>(
                   std::chrono::duration_cast<std::chrono::nanoseconds>(untimed)
                       .count()),
               plan.stretchStarts.size(),
               static_cast<unsigned long long>(reads));
  std::fclose(report);
  return 0;
}
