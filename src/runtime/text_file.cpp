#include "runtime/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "runtime/file_names.h"
#include "runtime/line_scan.h"
#include "runtime/link_trust.h"
#include "runtime/os_error.h"
#include "runtime/os_file.h"

namespace kestran {
namespace {

using line_scan::findCrNulOrCtrlZ;
using line_scan::kCr;
using line_scan::kCtrlZ;
using line_scan::kLf;
using line_scan::kNul;
using line_scan::skipNuls;

constexpr std::string_view kLineEnd = "\r\n";
static_assert(kBufferSize <= kMaxLineLength,
              "a line of a whole smallest block is never too long");
// How far before the end of a file appending looks for an end mark.
constexpr off_t kEndMarkWindow = 128;
static_assert(kEndMarkWindow <= static_cast<off_t>(kBufferSize),
              "the end mark is searched for in the buffer");
constexpr mode_t kNewFileMode = 0666;  // before the umask, like any tool
constexpr int kNoByte = -1;
// A spare name is the prefix and this many random letters.
constexpr std::size_t kSpareNameLetters = 16;

// Nothing is ever written through a link.
constexpr int kAppendingFlags =
    O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
constexpr int kWriteOnlyFlags =
    O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
constexpr int kNoCreation = 0;

// Closes a descriptor of an opening that does not get to the end.
struct OpenedDescriptor {
  int descriptor = -1;
  OpenedDescriptor() = default;
  OpenedDescriptor(const OpenedDescriptor&) = delete;
  OpenedDescriptor& operator=(const OpenedDescriptor&) = delete;
  ~OpenedDescriptor() {
    if (descriptor >= 0) (void)os::closeFile(descriptor);
  }
  int release() { return std::exchange(descriptor, -1); }
};

ErrorCode checkOpeningName(std::string_view name) {
  if (name.empty()) return ErrorCode::kBadFileNameOrNumber;
  // A NUL would cut the name short at the system call.
  for (char c : name) {
    if (isPatternCharacter(c) || c == '\0') return ErrorCode::kBadFileName;
  }
  return ErrorCode::kNone;
}

// An opening for appending refused for access: whether the file refuses
// writing too tells a permission error from an access error.
ErrorCode appendingRefusal(const std::string& path) {
  OpenedDescriptor probe;
  probe.descriptor = os::openFile(path.c_str(), kWriteOnlyFlags);
  // Writable but not readable: the run cannot append to what it cannot read.
  if (probe.descriptor >= 0) return ErrorCode::kPathFileAccessError;
  return errorCodeFor(errno, FileAction::kProbingWriteAccess);
}

// Opens `path` for reading and writing, never through a link; `creation`
// (O_CREAT, O_CREAT | O_EXCL or none) says whether a missing file is made
// and a file already there is taken.
ErrorCode openReadWrite(const std::string& path, int creation,
                        OpenedDescriptor& opened, bool* nameTaken = nullptr) {
  opened.descriptor =
      os::openFile(path.c_str(), kAppendingFlags | creation, kNewFileMode);
  if (opened.descriptor >= 0) return ErrorCode::kNone;
  const int error = errno;
  if (nameTaken != nullptr) *nameTaken = error == EEXIST;
  if (error == EACCES || error == EPERM) return appendingRefusal(path);
  return errorCodeFor(error, FileAction::kOpeningForAppending, path);
}

int creationFor(AppendTarget target) {
  return target == AppendTarget::kExistingOrNew ? O_CREAT : O_CREAT | O_EXCL;
}

// A name beside `path` for a new file that is to take its place, made of
// random letters from the kernel: others who may write the directory can
// take names there, but cannot guess this one. Empty when the kernel gives
// no random bytes.
std::string spareName(const std::string& path) {
  static constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[kSpareNameLetters];
  if (os::randomBytes(bytes, sizeof bytes) != 0) return {};
  std::string name(kSpareNamePrefix);
  for (unsigned char byte : bytes) name += kLetters[byte % kLetters.size()];
  return joinPath(splitPath(path).directory, name);
}

// Makes a new file under a spare name and renames it onto `path`: whatever
// someone keeps putting under `path` is replaced in one step, which leaves
// them no moment to win, as a deletion before a creation does. The spare
// name is never left behind. Sets `nameTaken` when it is worth trying again.
ErrorCode createInPlaceOf(const std::string& path, OpenedDescriptor& opened,
                          bool& nameTaken) {
  const std::string spare = spareName(path);
  if (spare.empty()) {
    return errorCodeFor(errno, FileAction::kOpeningForAppending, path);
  }
  OpenedDescriptor made;
  if (ErrorCode failure =
          openReadWrite(spare, O_CREAT | O_EXCL, made, &nameTaken);
      failure != ErrorCode::kNone) {
    return failure;  // a spare name taken too: another one
  }
  if (os::renameAt(AT_FDCWD, spare.c_str(), AT_FDCWD, path.c_str()) != 0) {
    const int error = errno;  // a directory under the name, say
    (void)os::unlinkFile(spare.c_str());
    return errorCodeFor(error, FileAction::kOpeningForAppending, path);
  }
  // Where others may rename too, the name may hold another file already.
  dev_t device = 0;
  ino_t inode = 0;
  struct stat named {};
  if (os::identifyDescriptor(made.descriptor, device, inode) != 0 ||
      os::statLink(path.c_str(), named) != 0) {
    return errorCodeFor(errno, FileAction::kOpeningForAppending, path);
  }
  if (makedev(major(named.st_dev), minor(named.st_dev)) != device ||
      named.st_ino != inode) {
    nameTaken = true;
    return ErrorCode::kPathFileAccessError;
  }
  opened.descriptor = made.release();
  return ErrorCode::kNone;
}

// Creates the new file `path`. With kNewFileClearingName, a file found
// there is replaced by a new one, a bounded number of times.
ErrorCode createForAppending(const std::string& path, AppendTarget target,
                             OpenedDescriptor& opened) {
  bool nameTaken = false;
  ErrorCode failure =
      openReadWrite(path, creationFor(target), opened, &nameTaken);
  if (target != AppendTarget::kNewFileClearingName) return failure;
  for (int attempt = 1; nameTaken && attempt <= kRecreations; ++attempt) {
    nameTaken = false;
    failure = createInPlaceOf(path, opened, nameTaken);
  }
  return failure;
}

void recordAppendedFile(TextFile& file, const struct stat& status) {
  file.appendedFileKnown = true;
  // In the form identifyDescriptor gives it.
  file.appendedDevice = makedev(major(status.st_dev), minor(status.st_dev));
  file.appendedInode = status.st_ino;
}

// Gives the handle a buffer of at least `size` bytes.
void ensureBuffer(TextFile& file, std::size_t size) {
  if (file.bufferSize < size) {
    file.buffer = std::make_unique_for_overwrite<unsigned char[]>(size);
    file.bufferSize = size;
  }
}

ErrorCode refuseUnlessOrdinary(int descriptor, struct stat& status) {
  if (os::statDescriptor(descriptor, status) != 0) {
    return errorCodeFor(errno, FileAction::kOpeningForReading);
  }
  // Directories, devices, FIFOs and sockets hold no lines.
  return S_ISREG(status.st_mode) ? ErrorCode::kNone
                                 : ErrorCode::kPathFileAccessError;
}

// Reading stops at the size the file has on opening.
void recordReadFile(TextFile& file, const struct stat& status) {
  file.readOffset = 0;
  file.readLimit = status.st_size;
  file.readLimited = true;
}

// Puts the handle in `mode` on `descriptor` (-1 once closed) with nothing
// buffered; its name is in place. The name of a file closed after
// appending stays for its reopening.
void startAfresh(TextFile& file, int descriptor, FileMode mode) {
  if (mode == FileMode::kClosed && file.mode != FileMode::kAppending) {
    file.name.clear();
  }
  file.descriptor = descriptor;
  file.mode = mode;
  file.bufferCount = 0;
  file.bufferPosition = 0;
  file.ended = false;
  file.readFailed = false;
  file.pendingLine.clear();
  file.nulBlocks = 0;
  file.readOffset = 0;
  file.readLimited = false;
}

// Makes the buffer hold a byte not yet taken, refilling it once all are
// taken; false at the end of the file.
bool fillBuffer(TextFile& file) {
  if (file.ended) return false;
  if (file.bufferPosition < file.bufferCount) return true;
  std::size_t wanted = file.readBlock;
  if (file.readLimited) {
    const off_t left = file.readLimit - file.readOffset;
    if (left <= 0) {
      file.ended = true;
      return false;
    }
    wanted = static_cast<std::size_t>(
        std::min<off_t>(left, static_cast<off_t>(file.readBlock)));
  }
  // A read that fails ends the file just as its last byte does.
  ssize_t got = os::readFile(file.descriptor, file.buffer.get(), wanted);
  if (got <= 0) {
    file.ended = true;
    file.readFailed = got < 0;
    return false;
  }
  file.readOffset += got;
  if (file.keepsBytes) {
    file.keptBytes.append(reinterpret_cast<const char*>(file.buffer.get()),
                          static_cast<std::size_t>(got));
  }
  file.bufferCount = static_cast<std::size_t>(got);
  file.bufferPosition = 0;
  return true;
}

// The next byte of a file open for reading, left in place, or kNoByte at
// its end.
int peekByte(TextFile& file) {
  if (!fillBuffer(file)) return kNoByte;
  unsigned char byte = file.buffer[file.bufferPosition];
  if (byte == kCtrlZ) {
    // Ctrl-Z ends the file wherever it stands, for good.
    file.ended = true;
    return kNoByte;
  }
  return byte;
}

// Moves past the holes of a sparse file from where reading stands: a hole
// reads as NUL bytes, all of which would be dropped. Where holes are not
// known, reading just goes on.
void skipHoles(TextFile& file) {
  const off_t here = os::seekFile(file.descriptor, 0, SEEK_CUR);
  if (here < 0) return;
  off_t data = os::seekFile(file.descriptor, here, SEEK_DATA);
  if (data < 0 && errno == ENXIO) {
    data = os::seekFile(file.descriptor, 0, SEEK_END);  // holes to the end
  }
  if (data >= 0) file.readOffset = data;
}

// Drops the run of NUL bytes that starts at `from` in the buffer, as far as
// the buffer holds it. A whole block of NUL is likely part of a hole; the
// holes are looked for after 1, 2, 4, 8, ... such blocks in a row, so that a
// file of written NULs costs few extra calls.
void dropNuls(TextFile& file, std::size_t from) {
  const unsigned char* buffer = file.buffer.get();
  const unsigned char* end = buffer + file.bufferCount;
  const unsigned char* after = skipNuls(buffer + from, end);
  file.bufferPosition = static_cast<std::size_t>(after - buffer);
  if (from != 0 || after != end || file.bufferCount != file.readBlock) {
    file.nulBlocks = 0;
    return;
  }
  ++file.nulBlocks;
  if ((file.nulBlocks & (file.nulBlocks - 1)) == 0) skipHoles(file);
}

// Adds bytes to the line being read, unless the line has already failed.
void appendToLine(TextFile& file, const unsigned char* bytes, std::size_t count,
                  std::size_t longest, ErrorCode& failure) {
  if (failure != ErrorCode::kNone) return;  // skipping the rest of the line
  const std::size_t room = longest - file.pendingLine.size();
  try {
    file.pendingLine.append(reinterpret_cast<const char*>(bytes),
                            std::min(count, room));
  } catch (const std::bad_alloc&) {
    failure = ErrorCode::kOutOfTextSpace;
    return;
  }
  if (count > room) failure = ErrorCode::kIllegalFunctionCall;
}

// Writes the waiting bytes. When that fails, `keepUnwritten` says whether
// the bytes that did not reach the file stay waiting or are lost; a byte that
// was written never waits again.
ErrorCode writeWaiting(TextFile& file, bool keepUnwritten) {
  std::size_t written = 0;
  if (os::writeFile(file.descriptor, file.buffer.get(), file.bufferCount,
                    written) == 0) {
    file.bufferCount = 0;
    return ErrorCode::kNone;
  }
  ErrorCode failure = errorCodeFor(errno, FileAction::kWriting);
  if (keepUnwritten) {
    std::memmove(file.buffer.get(), file.buffer.get() + written,
                 file.bufferCount - written);
    file.bufferCount -= written;
  } else {
    file.bufferCount = 0;
  }
  return failure;
}

ErrorCode putBytes(TextFile& file, std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t room = kBufferSize - file.bufferCount;
    std::size_t count = std::min(room, bytes.size());
    std::memcpy(file.buffer.get() + file.bufferCount, bytes.data(), count);
    file.bufferCount += count;
    bytes.remove_prefix(count);
    if (file.bufferCount == kBufferSize) {
      ErrorCode failure = writeWaiting(file, false);
      if (failure != ErrorCode::kNone) return failure;
    }
  }
  return ErrorCode::kNone;
}

// Cuts the file at its first Ctrl-Z among the last kEndMarkWindow bytes, so
// that appended text overwrites the old end mark and nothing after it can
// show up behind the new text.
ErrorCode cutAtEndMark(TextFile& file, int descriptor, off_t length) {
  if (length == 0) return ErrorCode::kNone;
  off_t from = std::max<off_t>(0, length - kEndMarkWindow);
  ssize_t got = os::readFileAt(descriptor, file.buffer.get(),
                               static_cast<std::size_t>(length - from), from);
  if (got < 0) return errorCodeFor(errno, FileAction::kReading);
  const unsigned char* begin = file.buffer.get();
  const unsigned char* mark = std::find(begin, begin + got, kCtrlZ);
  if (mark == begin + got) return ErrorCode::kNone;
  if (os::truncateFile(descriptor, from + (mark - begin)) != 0) {
    return errorCodeFor(errno, FileAction::kWriting);
  }
  return ErrorCode::kNone;
}

// The name itself, else its case variant, which `path` becomes.
int openReadingDescriptor(std::string& path, RefusedLink& refused) {
  const int descriptor =
      openFollowingTrustedLinks(path, kReadingFlags, &refused);
  if (descriptor >= 0 || errno != ENOENT) return descriptor;
  return openCaseVariant(path, kReadingFlags, &refused);
}

ErrorCode openReading(TextFile& file, std::string_view name,
                      std::size_t block) {
  if (ErrorCode bad = checkOpeningName(name); bad != ErrorCode::kNone) {
    return bad;
  }
  try {
    ensureBuffer(file, block);
    std::string path(name);
    OpenedDescriptor opened;
    RefusedLink refused;
    opened.descriptor = openReadingDescriptor(path, refused);
    if (opened.descriptor < 0) {
      const int error = errno;
      if (!refused.path.empty()) file.refusedLink = std::move(refused);
      return errorCodeFor(error, FileAction::kOpeningForReading, path);
    }
    struct stat status {};
    if (ErrorCode refusal = refuseUnlessOrdinary(opened.descriptor, status);
        refusal != ErrorCode::kNone) {
      return refusal;
    }
    file.name.assign(path);  // may throw: `opened` still closes the file
    file.appendedFileKnown = false;
    startAfresh(file, opened.release(), FileMode::kReading);
    file.readBlock = block;
    recordReadFile(file, status);
    return ErrorCode::kNone;
  } catch (const std::bad_alloc&) {
    return ErrorCode::kOutOfMemory;
  }
}

ErrorCode openAppending(TextFile& file, std::string_view name,
                        AppendStart start, AppendTarget target) {
  if (ErrorCode bad = checkOpeningName(name); bad != ErrorCode::kNone) {
    return bad;
  }
  try {
    ensureBuffer(file, kBufferSize);
    std::string path(name);
    OpenedDescriptor opened;
    if (ErrorCode failure = createForAppending(path, target, opened);
        failure != ErrorCode::kNone) {
      return failure;
    }
    struct stat status {};
    if (os::statDescriptor(opened.descriptor, status) != 0) {
      return errorCodeFor(errno, FileAction::kOpeningForAppending, path);
    }
    if (!S_ISREG(status.st_mode)) return ErrorCode::kPathFileAccessError;
    // A file taken as it was must be the running user's and have no other
    // name: another name may be a hard link that someone made to a file of
    // theirs, and a file of anyone else's may hold what they put there for
    // the run to go on from. A file the opening made is this run's, whoever
    // links to it afterwards.
    if (target == AppendTarget::kExistingOrNew &&
        (status.st_nlink != 1 || status.st_uid != os::effectiveUser())) {
      return ErrorCode::kPathFileAccessError;
    }
    // O_APPEND puts every write at the end, which the cut makes the point
    // where writing starts. The cut goes through the descriptor: it is the
    // file just checked.
    if (start == AppendStart::kAtEndMark) {
      if (ErrorCode failure =
              cutAtEndMark(file, opened.descriptor, status.st_size);
          failure != ErrorCode::kNone) {
        return failure;
      }
    }
    file.name.assign(name);  // may throw: `opened` still closes the file
    noteCreatedFile(path);
    recordAppendedFile(file, status);
    startAfresh(file, opened.release(), FileMode::kAppending);
    return ErrorCode::kNone;
  } catch (const std::bad_alloc&) {
    return ErrorCode::kOutOfMemory;
  }
}

// Opens again, under its kept name, the file the handle was appending to,
// and only that file: the name may have been given to another file or a
// link meanwhile (a board directory is often writable by others).
ErrorCode reopenAppending(TextFile& file) {
  try {
    ensureBuffer(file, kBufferSize);
    OpenedDescriptor opened;
    if (ErrorCode failure = openReadWrite(file.name, kNoCreation, opened);
        failure != ErrorCode::kNone) {
      return failure;
    }
    dev_t device = 0;
    ino_t inode = 0;
    if (os::identifyDescriptor(opened.descriptor, device, inode) != 0) {
      return errorCodeFor(errno, FileAction::kOpeningForAppending, file.name);
    }
    if (device != file.appendedDevice || inode != file.appendedInode) {
      return ErrorCode::kPathFileAccessError;
    }
    startAfresh(file, opened.release(), FileMode::kAppending);
    return ErrorCode::kNone;
  } catch (const std::bad_alloc&) {
    return ErrorCode::kOutOfMemory;
  }
}

}  // namespace

TextFile::~TextFile() {
  (void)closeFile(*this);
  // Bytes that would not go out are given up with the handle.
  if (descriptor >= 0) (void)os::closeFile(descriptor);
}

bool isOpen(const TextFile& file) { return file.mode != FileMode::kClosed; }

ErrorCode openForReading(TextFile& file, std::string_view name,
                         std::size_t block) {
  if (isOpen(file)) return ErrorCode::kFileAlreadyOpen;
  file.refusedLink.reset();
  ErrorCode result = openReading(
      file, name, std::max({block, kBufferSize, file.leastReadBlock}));
  if (result != ErrorCode::kNone) file.name.clear();
  return result;
}

ErrorCode openForAppending(TextFile& file, std::string_view name,
                           AppendStart start, AppendTarget target) {
  if (isOpen(file)) return ErrorCode::kFileAlreadyOpen;
  // Reopening the file this handle has just closed after appending: its
  // name passed the checks at the opening before, and O_APPEND writes after
  // its last byte, so open and a look at which file it is are all it takes.
  const bool reopening = start == AppendStart::kAfterLastByte &&
                         file.appendedFileKnown && !name.empty() &&
                         name == file.name;
  ErrorCode result = reopening ? reopenAppending(file)
                               : openAppending(file, name, start, target);
  // A failed opening leaves nothing for a reopen to rely on; a failed
  // reopen leaves the recorded file the only one to write to.
  if (result != ErrorCode::kNone && !reopening) {
    file.name.clear();
    file.appendedFileKnown = false;
  }
  return result;
}

ErrorCode atEnd(TextFile& file, bool& ended) {
  if (file.mode != FileMode::kReading) return ErrorCode::kBadFileNameOrNumber;
  ended = peekByte(file) == kNoByte;
  return ErrorCode::kNone;
}

ErrorCode readLine(TextFile& file, Text& line) {
  return readLineUpTo(file, line, kMaxLineLength);
}

ErrorCode readLineUpTo(TextFile& file, Text& line, std::size_t longest) {
  longest = std::clamp(longest, kBufferSize, kMaxTextLength);
  if (file.mode != FileMode::kReading) return ErrorCode::kBadFileNameOrNumber;
  if (peekByte(file) == kNoByte) return ErrorCode::kInputPastEnd;
  // Most lines end at a CR in the block they start in, with no NUL and no
  // LF CR in them: such a line, when not too long (a large block may hold
  // one), goes straight into `line`, and only the others are assembled by
  // the rules below.
  {
    const unsigned char* begin = file.buffer.get() + file.bufferPosition;
    const unsigned char* end = file.buffer.get() + file.bufferCount;
    const unsigned char* stop = findCrNulOrCtrlZ(begin, end);
    if (stop != end && *stop == kCr && (stop == begin || stop[-1] != kLf) &&
        static_cast<std::size_t>(stop - begin) <= longest) {
      ErrorCode result = ErrorCode::kNone;
      try {
        line.assign(reinterpret_cast<const char*>(begin),
                    static_cast<std::size_t>(stop - begin));
      } catch (const std::bad_alloc&) {
        result = ErrorCode::kOutOfTextSpace;  // `line` keeps its text
      }
      file.bufferPosition += static_cast<std::size_t>(stop - begin) + 1;
      if (peekByte(file) == kLf) ++file.bufferPosition;
      return result;
    }
  }
  file.pendingLine.clear();
  ErrorCode failure = ErrorCode::kNone;
  bool afterLineFeed = false;  // the byte before is an LF of this line
  // Whole runs of plain bytes go into the line at once; the loop stops at
  // each byte that has a rule, and refills the buffer when it is used up.
  while (fillBuffer(file)) {
    unsigned char* buffer = file.buffer.get();
    const unsigned char* begin = buffer + file.bufferPosition;
    const unsigned char* end = buffer + file.bufferCount;
    const unsigned char* stop = findCrNulOrCtrlZ(begin, end);
    if (stop != begin) {
      // An LF alone, or LF CR, is part of the line (Unix and odd editors).
      appendToLine(file, begin, static_cast<std::size_t>(stop - begin), longest,
                   failure);
      afterLineFeed = stop[-1] == kLf;
    }
    file.bufferPosition = static_cast<std::size_t>(stop - buffer);
    if (stop == end) continue;
    const unsigned char byte = *stop;
    if (byte == kCtrlZ) {
      // Ctrl-Z ends the file wherever it stands, for good.
      file.ended = true;
      break;
    }
    ++file.bufferPosition;
    if (byte == kNul) {
      // NUL is padding left by old editors; it never reaches a line.
      dropNuls(file, file.bufferPosition - 1);
      afterLineFeed = false;
    } else if (afterLineFeed) {
      appendToLine(file, stop, 1, longest, failure);
      afterLineFeed = false;
    } else {
      // CR LF or a lone CR ends the line; any other byte begins the next.
      if (peekByte(file) == kLf) ++file.bufferPosition;
      break;
    }
  }
  if (failure != ErrorCode::kNone) return failure;
  line.swap(file.pendingLine);
  return ErrorCode::kNone;
}

ErrorCode writeLine(TextFile& file, std::string_view text) {
  if (file.mode != FileMode::kAppending) {
    return ErrorCode::kBadFileNameOrNumber;
  }
  if (ErrorCode failure = putBytes(file, text); failure != ErrorCode::kNone) {
    return failure;
  }
  return putBytes(file, kLineEnd);
}

ErrorCode writeLineParts(TextFile& file,
                         std::initializer_list<std::string_view> parts) {
  std::size_t total = 0;
  for (const std::string_view part : parts) total += part.size();
  if (total > kMaxTextLength) return ErrorCode::kIllegalFunctionCall;
  if (file.mode != FileMode::kAppending) {
    return ErrorCode::kBadFileNameOrNumber;
  }
  // A line that leaves room in the buffer goes in whole; one that fills it
  // goes part by part, so that each full block is written as it fills.
  if (total + kLineEnd.size() < kBufferSize - file.bufferCount) {
    unsigned char* at = file.buffer.get() + file.bufferCount;
    for (const std::string_view part : parts) {
      if (part.empty()) continue;
      std::memcpy(at, part.data(), part.size());
      at += part.size();
    }
    std::memcpy(at, kLineEnd.data(), kLineEnd.size());
    file.bufferCount += total + kLineEnd.size();
    return ErrorCode::kNone;
  }
  for (const std::string_view part : parts) {
    if (ErrorCode failure = putBytes(file, part); failure != ErrorCode::kNone) {
      return failure;
    }
  }
  return putBytes(file, kLineEnd);
}

ErrorCode closeFile(TextFile& file) {
  if (!isOpen(file)) return ErrorCode::kNone;
  if (file.mode == FileMode::kAppending && file.bufferCount > 0) {
    if (ErrorCode failure = writeWaiting(file, true);
        failure != ErrorCode::kNone) {
      return failure;
    }
  }
  int closed = os::closeFile(file.descriptor);
  int closeError = errno;
  startAfresh(file, -1, FileMode::kClosed);
  return closed == 0 ? ErrorCode::kNone
                     : errorCodeFor(closeError, FileAction::kClosing);
}

ErrorCode closeAllFiles(std::initializer_list<TextFile*> files) {
  ErrorCode first = ErrorCode::kNone;
  for (TextFile* file : files) {
    if (file == nullptr) continue;
    ErrorCode failure = closeFile(*file);
    if (first == ErrorCode::kNone) first = failure;
  }
  return first;
}

FileBlock blockOfNamed(const struct stat& named) {
  FileBlock block;
  block.kind = FileBlock::Kind::kInTheWay;
  block.owner = named.st_uid;
  if (S_ISDIR(named.st_mode)) {
    block.what = "a directory";
  } else if (S_ISLNK(named.st_mode)) {
    block.what = "a symbolic link";
  } else if (!S_ISREG(named.st_mode)) {
    block.what = "a special file";
  } else if (named.st_nlink != 1) {
    block.what = "a hard-linked file";
  } else {
    block.what = "a file";
  }
  return block;
}

FileBlock blockOfDirectory(std::string_view directory, bool creationRefused) {
  FileBlock block;
  block.kind = creationRefused ? FileBlock::Kind::kNoCreation
                               : FileBlock::Kind::kRefused;
  try {
    struct stat status {};
    if (os::statPath(std::string(directory).c_str(), status) == 0) {
      block.owner = status.st_uid;
    }
  } catch (const std::bad_alloc&) {
    // The owner stays unknown.
  }
  return block;
}

FileBlock blockAfterFailedCreation(std::string_view name) {
  try {
    const std::string path(name);
    struct stat named {};
    if (os::statLink(path.c_str(), named) == 0) return blockOfNamed(named);
    const std::string directory = splitPath(path).directory;
    return blockOfDirectory(
        directory, os::effectiveAccess(directory.c_str(), W_OK | X_OK) != 0);
  } catch (const std::bad_alloc&) {
    return FileBlock{};
  }
}

}  // namespace kestran
