// Where a file the program writes goes: its name followed through links,
// each link only when a user who may steer this run made it, held as an
// open folder and a name in it.
#ifndef QUOLVARN_FILES_FILE_TARGET_H_
#define QUOLVARN_FILES_FILE_TARGET_H_

#include <sys/stat.h>

#include <string>

#include "files/descriptor.h"

namespace quolvarn {

// A link that was not followed, for messages.
struct RefusedLink {
  std::string path;     // the link itself
  uid_t owner = 0;      // its owner
  std::string reached;  // what it leads to (as far as known)
  uid_t reached_owner = 0;
};

// A name to write, after its links: the folder it stands in (opened, so
// that nothing depends on the length of the working folder's path) and
// its name there.
struct WriteTarget {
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
[[nodiscard]] int ResolveWriteTarget(const std::string& name,
                                     WriteTarget& target);

// Whether `st` is the file that `target` found.
bool IsTargetFile(const WriteTarget& target, const struct stat& st);

}  // namespace quolvarn

#endif  // QUOLVARN_FILES_FILE_TARGET_H_
