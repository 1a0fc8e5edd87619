/*
 * Words the message for an input whose symbolic link is not followed: the link, its owner, what
 * the run does instead and the remedy. The caller supplies the outcome, so the rest of the text
 * does not depend on which input it was.
 */
#include "check/findings/refused_link.h"

#include <pwd.h>

#include <vector>

#include "check/report/visible_text.h"
#include "runtime/os_file.h"

namespace kestran {
namespace {

using std::to_string;

// The owner as the system's user list names it, when it does.
std::string ownerOf(uid_t uid, const Cp437Table& table) {
  // The number is shown in any case and the name only if the lookup gives one, as in "uid 0
  // (root)".
  std::string owner = "uid " + to_string(uid);
  passwd entry{};
  passwd* found = nullptr;
  // The strings of the entry lie in this buffer, so it has to live until the name has been added
  // to the owner text.
  std::vector<char> buffer(16384);
  // A return of 0 is not enough, for a user who is not listed is no error and leaves `found` null.
  if (os::userEntry(uid, entry, buffer.data(), buffer.size(), found) == 0 &&
      found != nullptr && found->pw_name != nullptr) {
    owner += " (";
    owner += shownName(found->pw_name, table);
    owner += ")";
  }
  return owner;
}

}  // namespace

std::string refusedLinkMessage(const RefusedLink& link,
                               std::string_view outcome,
                               const Cp437Table& table) {
  // A case variant is found as "./NAME" when the name had no directory.
  const std::string_view path = std::string_view(link.path).starts_with("./")
                                    ? std::string_view(link.path).substr(2)
                                    : std::string_view(link.path);
  std::string message = shownName(path, table);
  message += " is a symbolic link that belongs to ";
  message += ownerOf(link.owner, table);
  message += ": Kestran does not follow it, so ";
  message += outcome;
  message +=
      "; a link, as a file or as a folder on the way, is followed only "
      "when it belongs to the user running Kestran; make the link belong to "
      "that user (chown -h), or copy the file in its place";
  return message;
}

}  // namespace kestran
