// Where a name leads, for a file the program writes or reads: followed
// through links, each link only when a user who may steer this run made it,
// held as an open folder and a name in it.
#ifndef QUOLVARN_FILES_FILE_TARGET_H_
#define QUOLVARN_FILES_FILE_TARGET_H_

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "files/descriptor.h"

namespace quolvarn {

// A link that was not followed, for messages.
struct RefusedLink {
  std::string path;     // the link itself
  uid_t owner = 0;      // its owner
  std::string reached;  // what it leads to (as far as known)
  uid_t reached_owner = 0;
};

// A name, after its links: the folder it stands in (opened, so
// that nothing depends on the length of the working folder's path) and
// its name there.
struct FileTarget {
  Descriptor folder;
  std::string base;
  bool exists = false;
  struct stat status = {};  // when it exists: of the file as opened
  // Set when a link was not followed (EACCES, with `refused` telling why).
  bool untrusted_link = false;
  RefusedLink refused;
  // Whether a link was followed on the way, and, when a name on the way
  // was not found, what was left to walk from `folder`.
  bool through_link = false;
  std::string missing;

  // For messages: the folder's path and `base`.
  std::string Path() const;
};

// Whether a link that `link_owner` made may be followed to `reached` (the
// file it leads to, opened; for a file not made yet, the folder it would
// be made in): its owner is the user running the program, root, or the
// owner of `reached`; or `reached` is a device everybody may write to
// (/dev/null). So nobody can point this run at a file they could not
// write themselves.
bool MayFollowLink(uid_t link_owner, const struct stat& reached);

// Follows `name` one name at a time, each opened before it is looked at,
// through its links under MayFollowLink (else EACCES, with
// `untrusted_link` set); a dangling link gives the file it names. Gives 0
// or the errno of the failure.
[[nodiscard]] int ResolveTarget(const std::string& name, FileTarget& target);

// Whether `st` is the file that `target` found.
bool IsTargetFile(const FileTarget& target, const struct stat& st);

// Opens the existing file `name` for reading only (with `flags` added),
// found as ResolveTarget finds it and checked to be the file found. Gives 0
// or the errno of a failure (ENOENT for a missing file; EACCES with
// `untrusted_link` set for a link not followed); a directory is refused
// with EISDIR, as DOS refuses to open one as a file. A FIFO makes the open
// wait for a writer; Ctrl-Break ends that wait. On success
// `target.status` is the status of the file opened.
[[nodiscard]] int OpenToRead(const std::string& name, int flags,
                             FileTarget& target, Descriptor& fd);

// What the operator is told of a link that was not followed: the link, its
// owner, what it leads to and whose that is, and the rule.
std::string LinkRefusal(const RefusedLink& link);

// /dev/null, which reads as an empty file wherever a file is read.
bool IsDevNull(const struct stat& st);

// What the operator is told of `name`, found to be `st` at `path` (a
// device, a FIFO), where only a regular file is read: what it is, that
// `rule` ("only a regular file is read here"), and `remedy`.
std::string NotRegularRefusal(const std::string& name, const std::string& path,
                              const struct stat& st, std::string_view rule,
                              std::string_view remedy);

}  // namespace quolvarn

#endif  // QUOLVARN_FILES_FILE_TARGET_H_
