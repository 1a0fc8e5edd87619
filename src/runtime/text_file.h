#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kestran_rt_export.h"
#include "runtime/error_code.h"
#include "runtime/file_names.h"  // deleteFiles, beside the handle's operations
#include "runtime/link_trust.h"
#include "runtime/text.h"

namespace kestran {

// A text holds at most kMaxTextLength bytes; a line read must leave room.
inline constexpr std::size_t kMaxLineLength = kMaxTextLength - 1;

// How a file to read is opened. O_NONBLOCK keeps a FIFO given as a name
// from hanging the run; it is refused right after as not being an ordinary
// file.
inline constexpr int kReadingFlags =
    O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// Bytes move between a file and its buffer in blocks of this size, unless
// an opening for reading asks for larger ones.
inline constexpr std::size_t kBufferSize = 512;

enum class FileMode { kClosed, kReading, kAppending };

// How often an opening with AppendTarget::kNewFileClearingName replaces what
// it finds under the name by a new file.
inline constexpr int kRecreations = 100;
// The spare names that replacement goes through begin so; random letters
// follow.
inline constexpr std::string_view kSpareNamePrefix = ".kestran-new-";

// Where writing starts when a file is opened for appending.
enum class AppendStart {
  // At the first Ctrl-Z among the last 128 bytes (the end mark of a file
  // written by DOS tools), else at the end; anything after the mark is cut.
  kAtEndMark,
  // Right after the last byte of the file, whatever it holds: a reopen of a
  // file this run has written, whose own bytes may include Ctrl-Z.
  kAfterLastByte,
};

// Which file an opening for appending may write to. Neither follows a
// symbolic link: a link in the file's place is refused.
enum class AppendTarget {
  // Only a file the opening creates; a file already there is refused. Once
  // a run has deleted its old list, whatever appears under the list's name
  // before it is created is someone else's.
  kNewFile,
  // As kNewFile, except that a file or link found under the name is
  // replaced by a new file (made under a spare name no one can guess,
  // kSpareNamePrefix and random letters, and renamed onto it), up to
  // kRecreations times, before the opening fails: right after the run
  // deleted its old list, a file there was put by someone racing it for the
  // name. The opening holds the file that the name holds once it returns.
  kNewFileClearingName,
  // The ordinary file already there when it belongs to the user running the
  // program and has no other names (someone may have linked a file of
  // theirs to that name), or else a new one. A file of anyone else's is
  // never written to.
  kExistingOrNew,
};

// One of the program's files: closed, or open for reading or appending.
struct KESTRAN_RT_EXPORT TextFile {
  int descriptor = -1;
  // The name the file was opened under: for reading, the one asked for or
  // the case variant found instead. Kept after appending, for a reopen.
  Text name;
  // Reading: the link whose owner made the last opening for reading fail,
  // when that is why it failed.
  std::optional<RefusedLink> refusedLink;
  FileMode mode = FileMode::kClosed;
  // bufferSize bytes once opened; reading asks for readBlock bytes at a time.
  std::unique_ptr<unsigned char[]> buffer;
  std::size_t bufferSize = 0;
  std::size_t readBlock = kBufferSize;
  std::size_t bufferCount = 0;     // bytes in the buffer, or waiting to go
  std::size_t bufferPosition = 0;  // reading: the next byte to take
  bool ended = false;              // reading: the end has been met, for good
  bool readFailed = false;         // reading: a failed read made that end
  Text pendingLine;                // reading: the line being assembled
  std::size_t nulBlocks = 0;  // reading: blocks of nothing but NUL in a row
  // Reading: where the next block comes from, and the file's size when it
  // was opened, beyond which nothing is read: a file someone keeps
  // appending to still ends, the run's own list among them.
  off_t readOffset = 0;
  off_t readLimit = 0;
  bool readLimited = false;
  // Reading: when set, every block read is also added to keptBytes, for a
  // tool that examines the bytes the lines come from; the run never sets it.
  bool keepsBytes = false;
  std::string keptBytes;
  // Every opening for reading reads blocks of at least this many bytes: a
  // tool may read larger blocks than the run, with the same lines.
  std::size_t leastReadBlock = kBufferSize;
  // The file that the handle's last opening for appending made or took;
  // its reopens write to that file alone, also after one of them failed.
  bool appendedFileKnown = false;
  dev_t appendedDevice = 0;
  ino_t appendedInode = 0;

  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  // Closes the file if it is still open, writing out what waits.
  ~TextFile();
};

KESTRAN_RT_EXPORT bool isOpen(const TextFile& file);

// Opens the existing ordinary file `name` for reading, to be read at most up
// to the size it has now. When no file has that
// exact name, the one ordinary file of its directory whose name matches it
// ignoring ASCII case is opened instead (operators copy directories from
// DOS); `name` of `file` then says which. A symbolic link, in any part of
// the name, is followed only when it belongs to the user running the
// program; any other fails with kPermissionDenied, and `refusedLink` of
// `file` says which link that was. Fails with kFileAlreadyOpen when `file` is
// open, kBadFileNameOrNumber for an empty name, kBadFileName for a name with *
// or ? or an otherwise malformed one, kFileNotFound when the file does not
// exist, kPathNotFound when its directory does not exist, kPermissionDenied or
// kPathFileAccessError when access is refused or the name is not an ordinary
// file, kOutOfMemory without memory for the buffer. On failure `file` stays
// closed. The file is read in blocks of `block` bytes (at least
// kBufferSize): a tool that reads a whole list at once may take fewer, larger
// reads; the lines it gets are the same.
[[nodiscard]] KESTRAN_RT_EXPORT ErrorCode openForReading(
    TextFile& file, std::string_view name, std::size_t block = kBufferSize);

// Opens `name` for appending, creating an empty file when it is missing;
// `target` says whether a file already there may be taken, and writing
// starts as `start` says. Fails as openForReading does, except that a
// missing file is created: kPathFileAccessError when it cannot be created,
// can be written but not read, or is there although `target` wants a new
// one or belongs to another user, kTooManyFiles when the directory has no room
// for another entry, kPermissionDenied for a symbolic link in its place. On
// failure `file` stays closed. Reopening with kAfterLastByte the name `file`
// was last appending to opens only the file that opening made or took: it
// creates nothing, follows no link, and fails with kPathFileAccessError when
// the name now belongs to another file (the next reopen again looks for the
// recorded one).
[[nodiscard]] KESTRAN_RT_EXPORT ErrorCode
openForAppending(TextFile& file, std::string_view name,
                 AppendStart start = AppendStart::kAtEndMark,
                 AppendTarget target = AppendTarget::kExistingOrNew);

// What keeps a file from being made under a name.
struct FileBlock {
  enum class Kind {
    // Something under the name that may neither be replaced nor appended
    // to.
    kInTheWay,
    // Nothing under the name, and its directory lets the running user
    // create no file.
    kNoCreation,
    // The system refused the file for another reason.
    kRefused,
  };
  Kind kind = Kind::kRefused;
  std::string_view what;  // kInTheWay: "a directory", "a file", ...
  // The owner of what is in the way, else of the directory; not known when
  // that could not be looked at.
  std::optional<uid_t> owner;
};

// The block that `named`, found under the name (not followed if a link),
// puts in the way.
KESTRAN_RT_EXPORT FileBlock blockOfNamed(const struct stat& named);

// The block of the directory `directory`, with nothing under the name:
// `creationRefused` when the running user may not create files there.
KESTRAN_RT_EXPORT FileBlock blockOfDirectory(std::string_view directory,
                                             bool creationRefused);

// Why an opening for appending that was to make `name` failed, as far as
// the name and its directory show it now.
KESTRAN_RT_EXPORT FileBlock blockAfterFailedCreation(std::string_view name);

// Sets `ended` to whether nothing but a Ctrl-Z (and what follows it) or
// nothing at all remains. Consumes nothing. Fails with kBadFileNameOrNumber
// when the file is not open for reading; `ended` keeps its value then.
[[nodiscard]] KESTRAN_RT_EXPORT ErrorCode atEnd(TextFile& file, bool& ended);

// Reads the next line into `line`: CR LF or a lone CR ends it, an LF (or LF
// CR) stays inside it, NUL bytes are dropped, Ctrl-Z ends the file. Fails
// with kBadFileNameOrNumber when not open for reading, kInputPastEnd at the
// end, kIllegalFunctionCall for a line of kMaxTextLength bytes or more (which
// is skipped whole: the next read starts after it), kOutOfTextSpace without
// memory for the line. On failure `line` keeps its text.
[[nodiscard]] KESTRAN_RT_EXPORT ErrorCode readLine(TextFile& file, Text& line);

// As readLine, but a line of up to `longest` bytes is read (kBufferSize to
// kMaxTextLength; others are taken as the nearer of the two) and only a
// longer one fails with kIllegalFunctionCall: a tool that reads what a run
// wrote takes lines one byte longer than the run itself reads.
[[nodiscard]] KESTRAN_RT_EXPORT ErrorCode readLineUpTo(TextFile& file,
                                                       Text& line,
                                                       std::size_t longest);

// Appends `text` and CR LF. Fails with kBadFileNameOrNumber when not open
// for appending, kDiskFull when the disk is full, kPermissionDenied or
// kPathFileAccessError when the write is refused; the bytes that could not
// be written are lost.
[[nodiscard]] KESTRAN_RT_EXPORT ErrorCode writeLine(TextFile& file,
                                                    std::string_view text);

// Appends the parts one after the other and CR LF, as one line, with no text
// built for it. Fails with kIllegalFunctionCall, writing nothing, when the
// parts together exceed kMaxTextLength bytes; otherwise as writeLine does.
[[nodiscard]] KESTRAN_RT_EXPORT ErrorCode
writeLineParts(TextFile& file, std::initializer_list<std::string_view> parts);

// Writes out the waiting bytes and closes the file; nothing happens when it
// is closed already. When the waiting bytes cannot be written it fails as
// writeLine does and the file stays open with what could not be written.
[[nodiscard]] KESTRAN_RT_EXPORT ErrorCode closeFile(TextFile& file);

// closeFile on each; gives the first failure, after trying them all.
[[nodiscard]] KESTRAN_RT_EXPORT ErrorCode
closeAllFiles(std::initializer_list<TextFile*> files);

}  // namespace kestran
