// Paths the way a board copied from DOS writes them: backslashes as well
// as slashes between names, and every name found in whatever capitalisation
// the board's folders hold it, one part after the other.
#ifndef QUOLVARN_FILES_PATH_RESOLVER_H_
#define QUOLVARN_FILES_PATH_RESOLVER_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quolvarn {

// The two questions the resolver asks of the file system.
class DirectoryAccess {
 public:
  virtual ~DirectoryAccess() = default;
  // Whether `path` names anything as it stands (a link counts as itself).
  virtual bool Exists(const std::string& path) = 0;
  // Calls `each_name` with every name in `folder` but "." and "..", and
  // gives 0, or the errno that refused the listing.
  virtual int List(const std::string& folder,
                   const std::function<void(std::string_view)>& each_name) = 0;
};

// The real file system.
class SystemDirectoryAccess final : public DirectoryAccess {
 public:
  bool Exists(const std::string& path) override;
  int List(const std::string& folder,
           const std::function<void(std::string_view)>& each_name) override;
};

// A part of a path matched by more than one name of its folder.
struct CaseChoice {
  std::string folder;               // the folder as resolved
  std::string written;              // the part as written
  std::string taken;                // the name used
  std::vector<std::string> others;  // the names passed over, in byte order
};

// A folder whose names could not be read, so that a part was not looked
// for in other capitalisations.
struct UnlistedFolder {
  std::string folder;
  std::string written;
  int error = 0;  // errno
};

struct ResolvedPath {
  std::string path;
  std::vector<CaseChoice> choices;
  std::vector<UnlistedFolder> unlisted;
  // The first part, when it is a DOS drive ("C:") with no folder of that
  // name in the working folder; empty otherwise.
  std::string missing_drive;
};

// Resolves `written` part by part. Backslashes become slashes. A path that
// exists as written is taken at once. Otherwise each part that exists as
// written in its (already resolved) folder is kept; any other is looked up
// in that folder's listing with A-Z and a-z taken as equal. Of several
// matches the exact name wins, then the name in capitals, then the first
// in byte order. From the first part found nowhere on, the rest stays as
// written, so a file that does not exist yet keeps its configured name.
ResolvedPath ResolvePath(std::string_view written, DirectoryAccess& access);

// What the operator is to be told of a resolution of `written`, one fact a
// line: each competing capitalisation, each folder that may not be read, a
// missing DOS drive and what to do about it.
std::vector<std::string> NoticesOf(const ResolvedPath& resolved,
                                   std::string_view written);

// ResolvePath on the real file system; its notices replace `notices`, for
// the caller to tell the operator.
std::string ResolveBoardPath(std::string_view written,
                             std::vector<std::string>& notices);

}  // namespace quolvarn

#endif  // QUOLVARN_FILES_PATH_RESOLVER_H_
