#include "view/view_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <span>
#include <string>

#include "core/board_list.h"
#include "runtime/os_file.h"
#include "runtime/owner_rights.h"
#include "runtime/replacement_file.h"
#include "runtime/text_console.h"
#include "runtime/text_file.h"
#include "settings/list_settings.h"
#include "tools/command_line.h"
#include "tools/cp437.h"
#include "tools/examples_pointer.h"
#include "tools/tool_output.h"
#include "view/host_form.h"
#include "view/html_page.h"
#include "view/key_wait.h"
#include "view/sauce_record.h"
#include "view/terminal_restore.h"
#include "view/terminal_view.h"

namespace kestran {
namespace {

constexpr std::string_view kProgramName = programName(Program::kView);
// Output is gathered and written in blocks of about this size.
constexpr std::size_t kOutputBlock = 16384;
// The list is read in blocks of this size: a viewer reads it whole, and
// larger blocks take fewer reads.
constexpr std::size_t kListBlock = 16384;

std::string problemText(const ViewOptions& options) {
  const std::string offending = quotedArgument(options.offending);
  switch (options.problem) {
    case CommandLineProblem::kTooManyOperands:
      return "one list at a time: " + offending + " is one too many";
    case CommandLineProblem::kTwoOfOneKind:
      return "one output form at a time: " + offending + " is one too many";
    case CommandLineProblem::kNotApplicable:
      return "--sauce goes with " + sauceFormOptions();
    case CommandLineProblem::kMissingValue:
      return offending + " needs the name of the file to write";
    case CommandLineProblem::kValueTwice:
      return "one output file at a time: " + offending + " is one too many";
    default:
      break;
  }
  return commonProblemText(options.problem, options.offending);
}

// Whether `folder` holds the settings file, under any letter case.
bool holdsSettings(const std::string& folder) {
  DIR* listing = os::openDirectory(folder.c_str());
  if (listing == nullptr) return false;
  bool found = false;
  while (const dirent* entry = os::readDirectory(listing)) {
    const std::string_view name = entry->d_name;
    if (std::equal(name.begin(), name.end(), kSettingsFileName.begin(),
                   kSettingsFileName.end(), [](char a, char b) {
                     return std::tolower(static_cast<unsigned char>(a)) == b;
                   })) {
      found = true;
      break;
    }
  }
  (void)os::closeDirectory(listing);
  return found;
}

std::string openProblem(ErrorCode code, const std::string& name,
                        const std::string& folder) {
  struct stat status {};
  switch (code) {
    case ErrorCode::kFileNotFound:
      if (holdsSettings(folder)) return "no such file";
      // Not a board directory at all, which a new operator may not know.
      return "no such file, and no " + std::string(kSettingsFileName) +
             " beside it: not a board directory; " +
             std::string(kExamplesPointer);
    case ErrorCode::kPathNotFound:
      return "no such directory";
    case ErrorCode::kBadFileNameOrNumber:
      return "no file name given";
    case ErrorCode::kBadFileName:
      return "not a usable file name";
    case ErrorCode::kPermissionDenied:
    case ErrorCode::kPathFileAccessError:
      if (os::statPath(name.c_str(), status) == 0) {
        if (S_ISDIR(status.st_mode)) return "is a directory";
        if (!S_ISREG(status.st_mode)) return "not an ordinary file";
      }
      return "permission denied";
    case ErrorCode::kOutOfMemory:
    case ErrorCode::kOutOfTextSpace:
      return "out of memory";
    default:
      return "cannot be opened (error " +
             std::to_string(static_cast<int>(code)) + ")";
  }
}

// Where a list line goes: one of the forms.
struct Renderer {
  ViewMode mode = ViewMode::kTerminal;
  const Cp437Table* table = nullptr;
  TerminalView terminal;
  HtmlPage page;
  HostForm host;
  KeySource keys;  // waited on at pauses; none when nobody can answer
};

// Shows one line; gives false when the reader stopped at a pause.
bool showLine(Renderer& renderer, std::string_view line, ToolOutput& output) {
  if (renderer.mode == ViewMode::kHtml) {
    renderHtmlLine(renderer.page, *renderer.table, line, output.pending);
    return true;
  }
  if (renderer.mode == ViewMode::kHostForm) {
    renderHostLine(renderer.host, *renderer.table, line, output.pending);
    return true;
  }
  // No key source, as when the output is a file or a pipe: pauses become markers and nobody is
  // waited for.
  if (renderer.keys.descriptor < 0) {
    renderLineWithoutWaiting(renderer.terminal, *renderer.table, line,
                             output.pending);
    return true;
  }
  std::size_t position = 0;
  ListPiece piece;
  while (nextPiece(line, position, piece)) {
    if (piece.kind != PieceKind::kPause) {
      renderPiece(renderer.terminal, *renderer.table, piece, output.pending);
      continue;
    }
    // The marker must be on the screen before the wait blocks, so pending output is written now
    // instead of when a block is full. Going past deliver is right here: keys are opened only when
    // the output is standard output.
    beginPause(renderer.terminal, output.pending);
    (void)flushOutput(output);
    if (waitForKey(renderer.keys) == KeyOutcome::kStop) {
      // The cursor still stands behind the marker, whose colours beginPause has reset; the line
      // end gives what follows a row of its own.
      output.pending += '\n';
      return false;
    }
    endPause(renderer.terminal, true, output.pending);
  }
  endRow(renderer.terminal, output.pending);
  return true;
}

// The list's own file name, which names it when no title line does.
std::string_view baseName(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The record names the board (the list's file name when no title line
// says which) and is dated with the list.
void appendSauceFor(const HostForm& host, const std::string& fileName,
                    std::string& out) {
  struct stat status {};
  SauceRecord record;
  record.title = host.boardName ? *host.boardName : baseName(fileName);
  // A list that can no longer be looked up is dated with time 0, the start of 1970 in UTC, rather
  // than holding up the record.
  record.date =
      os::statPath(fileName.c_str(), status) == 0 ? status.st_mtime : 0;
  record.dataSize = host.bytesWritten;
  record.lineCount = host.lineCount;
  appendSauce(record, out);
}

// Where the output goes: standard output, or the file that -o replaces.
struct Destination {
  bool toFile = false;
  ReplacementFile file;
};

void deliver(ToolOutput& output, Destination& destination) {
  if (!destination.toFile) {
    (void)flushOutput(output);
    return;
  }
  if (output.failure == 0 && !output.pending.empty()) {
    output.failure = writeReplacement(destination.file, output.pending);
  }
  output.pending.clear();
}

void deliverWhenFull(ToolOutput& output, Destination& destination) {
  // Tested between lines, so a block can run over 16384 bytes by the rest of the line that filled
  // it.
  if (output.pending.size() >= kOutputBlock) deliver(output, destination);
}

std::string replacementProblem(const ReplacementFile& file, int error) {
  const std::string fix = "let only the folder's owner write it (chmod go-w " +
                          file.folderName + ")";
  if (file.othersFile) {
    return "its name is taken by a file of uid " +
           std::to_string(file.othersUser) + " in " + file.folderName +
           ", which others can write; have that file removed, or " + fix;
  }
  if (file.sharedFolder) {
    return "others can write its folder " + file.folderName + "; " + fix;
  }
  switch (error) {
    case ELOOP:
      return "a part of its folder's name is a symbolic link";
    case EISDIR:
      return "is a directory";
    case ENOENT:
      return "its folder " + file.folderName +
             " does not exist; make it first: mkdir -p " + file.folderName;
    default:
      return std::strerror(error);
  }
}

// Puts the written file in place when all went well, and keeps the old one
// otherwise. Gives the exit status.
ExitStatus finishOutputFile(const ToolOutput& output, const std::string& name,
                            ReplacementFile& file, ExitStatus status) {
  int writeFailure = output.failure;
  if (writeFailure == 0 && status == kExitDone) {
    writeFailure = commitReplacement(file);
    if (writeFailure == 0) {
      if (file.ownFolderLeft) {
        complain(output, name + ": written, but its empty work folder " +
                             file.ownName + " is left beside it");
      }
      return kExitDone;
    }
  } else {
    abandonReplacement(file);
  }
  // A list that could not be shown whole has had its line already.
  if (writeFailure != 0 && status == kExitDone) {
    complain(output, name + ": cannot be written: " +
                         std::strerror(writeFailure) + "; left as it was");
  }
  return kExitFailed;
}

// What the viewer holds open, owned by runViewer so that running out of
// memory anywhere still closes it all and keeps the old output file.
struct Viewing {
  TextFile list;
  Destination destination;
  Renderer renderer;
};

ExitStatus showList(const ViewOptions& options, ToolOutput& output,
                    Viewing& viewing) {
  TextFile& list = viewing.list;
  Destination& destination = viewing.destination;
  Renderer& renderer = viewing.renderer;
  std::string listFolder =
      std::filesystem::path(options.fileName).parent_path().string();
  // not = ".": GCC 12 warns of a false overlap
  if (listFolder.empty()) listFolder.assign(1, '.');
  std::string folder = listFolder;
  ErrorCode refusal = takeOwnerRights(folder.c_str());
  // Root also writes the display file only where no one else may write.
  if (refusal == ErrorCode::kNone && !options.outputName.empty()) {
    folder = replacedFolderOf(options.outputName);
    refusal = refuseRootInSharedFolder(folder.c_str());
  }
  if (refusal != ErrorCode::kNone) {
    reportOwnerRightsRefused(output.program, refusal, folder.c_str());
    return kExitOwnerRightsRefused;
  }
  Cp437Table table;
  if (!loadCp437Table(table)) {
    complain(output, kNoCp437Complaint);
    return kExitFailed;
  }
  if (ErrorCode code = openForReading(list, options.fileName, kListBlock);
      code != ErrorCode::kNone) {
    complain(output, options.fileName + ": " +
                         openProblem(code, options.fileName, listFolder));
    return kExitFailed;
  }

  if (!options.outputName.empty()) {
    if (int error = beginReplacement(destination.file, options.outputName);
        error != 0) {
      complain(output, options.outputName + ": cannot be written: " +
                           replacementProblem(destination.file, error));
      [[maybe_unused]] ErrorCode ignored = closeFile(list);
      return kExitFailed;
    }
    destination.toFile = true;
  }

  renderer.mode = options.mode;
  renderer.table = &table;
  renderer.host.dialect = options.dialect;
  if (options.mode == ViewMode::kHtml) {
    beginHtmlPage(renderer.page, baseName(options.fileName));
  } else if (!destination.toFile && os::isTerminal(STDOUT_FILENO) == 1) {
    renderer.terminal.escapes = isSmartTerminal(STDOUT_FILENO);
    restoreTerminalOnSignals(renderer.terminal.escapes);
    renderer.keys = openKeySource();
  }

  ExitStatus status = kExitDone;
  long lineNumber = 0;
  while (output.failure == 0) {
    bool ended = false;
    ErrorCode code = atEnd(list, ended);
    if (code == ErrorCode::kNone && ended) break;
    Text line;
    // A failed look ahead is a failed read, not the end of the list. Every
    // line a run writes is shown; a longer one is no list's.
    if (code == ErrorCode::kNone) {
      code = readLineUpTo(list, line, kLongestListLine);
    }
    ++lineNumber;
    if (code == ErrorCode::kIllegalFunctionCall) {
      // The reader has skipped the line whole; the rest can still be shown.
      complain(output, options.fileName + ": line " +
                           std::to_string(lineNumber) +
                           " is too long to show; left out");
      status = kExitFailed;
      continue;
    }
    if (code != ErrorCode::kNone) {
      complain(output, options.fileName + ": read error (error " +
                           std::to_string(static_cast<int>(code)) + ")");
      status = kExitFailed;
      break;
    }
    if (!showLine(renderer, line, output)) {
      status = kExitStopped;
      break;
    }
    deliverWhenFull(output, destination);
  }
  if (list.readFailed && status == kExitDone) {
    // The run-time ends a list at a failed read; the view is then cut short.
    complain(output, options.fileName + ": read error");
    status = kExitFailed;
  }
  if (options.mode == ViewMode::kHtml && status != kExitStopped) {
    endHtmlPage(renderer.page, table, output.pending);
  }
  if (options.sauce && status != kExitStopped) {
    appendSauceFor(renderer.host, options.fileName, output.pending);
  }
  deliver(output, destination);
  closeKeySource(renderer.keys);
  [[maybe_unused]] ErrorCode ignored = closeFile(list);
  if (destination.toFile) {
    return finishOutputFile(output, options.outputName, destination.file,
                            status);
  }
  if (output.failure != 0) {
    return outputFailed(output, "cannot write to standard output");
  }
  return status;
}

}  // namespace

ExitStatus runViewer(const ViewOptions& options, ToolOutput& output) {
  Viewing viewing;
  try {
    return showList(options, output, viewing);
  } catch (const std::bad_alloc&) {
    closeKeySource(viewing.renderer.keys);
    [[maybe_unused]] ErrorCode ignored = closeFile(viewing.list);
    abandonReplacement(viewing.destination.file);
    throw;
  }
}

int viewMain(int argc, char** argv) {
  const std::span<char* const> given = startProgram(argc, argv);
  ToolOutput output{.program = kProgramName};
  try {
    ViewOptions options = parseArguments(argumentTexts(given));
    if (options.problem != CommandLineProblem::kNone) {
      return reportWrongCommandLine(output, problemText(options));
    }
    if (options.mode == ViewMode::kHelp) return showText(output, usageText());
    if (options.mode == ViewMode::kVersion) {
      return showText(output, versionLine(Program::kView));
    }
    return runViewer(options, output);
  } catch (const std::bad_alloc&) {
    complain(output, "out of memory");
    return kExitFailed;
  }
}

}  // namespace kestran
