#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

// A file that takes the place of another in one step. Its folder is opened
// without following a link in any part of its name, and the new file is
// made and written in a folder of the run's own inside it, which nobody else
// may enter: no other user can give its name to something else. Nothing is
// written, chmod-ed or renamed by a path; a link where the file goes is
// replaced, never written through. A folder that others may write is
// refused, but for a sticky one where the name is free or the run's own:
// there nobody else can take the name back from the new file.
namespace kestran {

struct ReplacementFile {
  int folder = -1;             // the folder of the file replaced
  int ownFolder = -1;          // the run's own folder inside it, mode 0700
  int descriptor = -1;         // the new file, open for writing
  std::string name;            // the file's name in `folder`
  std::string ownName;         // the own folder's name in `folder`
  std::string folderName;      // the folder as the path names it
  mode_t mode = 0;             // the mode the new file gets
  bool ownFolderLeft = false;  // the emptied own folder could not go
  bool sharedFolder = false;   // refused: others may write the folder
  bool othersFile = false;     // and what holds the name is another user's
  uid_t othersUser = 0;        // whose that is
};

// The folder in which `path`'s file is replaced: the part before the last
// slash; "." when there is none, "/" for a name in the root.
[[nodiscard]] std::string_view replacedFolderOf(std::string_view path);

// Opens the folder of `path` and makes the new file. The mode is the
// replaced file's when that is a file of the running user's, less its
// set-id, sticky and group and other write bits; else 0644 less the umask.
// Own folders that a killed run left in the folder, an hour old or more,
// are removed on the way. Gives 0, or the errno of the failure; ELOOP when
// a part of the folder's name is a link, EISDIR when `path` names a folder,
// EACCES with sharedFolder set when others may write the folder (and
// othersFile when another user's file is the reason). Nothing is left
// after a failure.
[[nodiscard]] int beginReplacement(ReplacementFile& file,
                                   std::string_view path);

// Gives 0 or the errno of the failure.
[[nodiscard]] int writeReplacement(ReplacementFile& file,
                                   std::string_view bytes);

// Sets the mode, writes the file out to the disk and renames it over the
// old one; then removes the emptied own folder (ownFolderLeft tells when
// that failed) and closes all. Gives 0 once the new file is in place, or the
// errno of the failure, which leaves the old file and removes the new.
[[nodiscard]] int commitReplacement(ReplacementFile& file);

// Removes the new file and the own folder and closes all; the old file
// stays as it was.
void abandonReplacement(ReplacementFile& file);

// Opens the folder `path` for reading names in it, following no link in any
// part of the name: -1 with errno set (ELOOP for a link) on failure.
[[nodiscard]] int openFolderWithoutLinks(std::string_view path);

}  // namespace kestran
