// Paths the way a board copied from DOS writes them: backslashes as well
// as slashes between names, and every name found in whatever capitalisation
// the board's folders hold it, one part after the other.
#ifndef QUOLVARN_FILES_PATH_RESOLVER_H_
#define QUOLVARN_FILES_PATH_RESOLVER_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/folder_listings.h"

namespace quolvarn {

// What the resolver tells of a file it looked at by itself.
struct LookedAtFile {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modified = 0;  // seconds since 1970
};

// The questions the resolver asks of the file system.
class DirectoryAccess {
 public:
  virtual ~DirectoryAccess() = default;
  // Whether `path` names anything as it stands (a link counts as itself).
  virtual bool Exists(const std::string& path) = 0;
  // Calls `each_name` with every name in `folder` but "." and "..", and
  // gives 0, or the errno that refused the listing.
  virtual int List(const std::string& folder,
                   const std::function<void(std::string_view)>& each_name) = 0;
  // The names of `folder` equal to `part` with A-Z and a-z taken as equal,
  // added to `names`; 0 or the errno of List.
  virtual int ListMatching(const std::string& folder, std::string_view part,
                           std::vector<std::string>& names);
  // What `path` is (after links; the link itself when it leads nowhere);
  // false when nothing is there or nothing can be known.
  virtual bool Look(const std::string& /*path*/, LookedAtFile& /*facts*/) {
    return false;
  }
};

// The real file system, each folder listed again at each question.
class SystemDirectoryAccess : public DirectoryAccess {
 public:
  bool Exists(const std::string& path) override;
  int List(const std::string& folder,
           const std::function<void(std::string_view)>& each_name) override;
  bool Look(const std::string& path, LookedAtFile& facts) override;
};

// SystemDirectoryAccess with each folder's names from `listings`.
class ListedDirectoryAccess final : public SystemDirectoryAccess {
 public:
  explicit ListedDirectoryAccess(FolderListings& listings)
      : listings_(listings) {}
  int List(const std::string& folder,
           const std::function<void(std::string_view)>& each_name) override {
    return listings_.ForEachName(folder, each_name);
  }
  int ListMatching(const std::string& folder, std::string_view part,
                   std::vector<std::string>& names) override {
    return listings_.Matching(folder, part, names);
  }

 private:
  FolderListings& listings_;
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

// A file found by its name as written, beside a different file whose name
// is the same but for capitals (checked by one look at the name in capitals,
// or in small letters when it is written in capitals).
struct CompetingName {
  std::string folder;  // as resolved; empty for the working folder
  std::string taken;   // the name as written, the one used
  std::string other;   // the other capitalisation
  LookedAtFile taken_facts;
  LookedAtFile other_facts;
};

// A folder on the way that exists in no capitalisation.
struct MissingFolder {
  std::string parent;   // as resolved; empty for the working folder
  std::string written;  // the part as written
};

struct ResolvedPath {
  std::string path;
  std::vector<CaseChoice> choices;
  std::vector<UnlistedFolder> unlisted;
  std::vector<CompetingName> competing;
  std::vector<MissingFolder> missing_folders;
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
// the caller to tell the operator. With `listings`, every folder's names
// come from its one listing of the run.
std::string ResolveBoardPath(std::string_view written,
                             std::vector<std::string>& notices,
                             FolderListings* listings = nullptr);

}  // namespace quolvarn

#endif  // QUOLVARN_FILES_PATH_RESOLVER_H_
