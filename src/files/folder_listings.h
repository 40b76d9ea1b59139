// The folders a run lists, each at most once: the names that finding a
// file in any capitalisation and the search for stale temporary files ask
// for.
#ifndef QUOLVARN_FILES_FOLDER_LISTINGS_H_
#define QUOLVARN_FILES_FOLDER_LISTINGS_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quolvarn {

// The names of the folders a run looks into, each folder listed once a run
// and only when a name or the look for stale temporary files needs it. The
// run owns one and hands it to everything that finds names; a folder is
// known by its device and inode, whatever path leads to it. Names the run
// itself adds or removes later are not seen: what a listing is asked for
// (another capitalisation of a configured name, a temporary file a killed
// run left) is there before the run writes anything.
class FolderListings {
 public:
  FolderListings();
  ~FolderListings();
  FolderListings(const FolderListings&) = delete;
  FolderListings& operator=(const FolderListings&) = delete;

  // Every name of the folder `path` (relative to the working folder) or of
  // the open folder `fd` but "." and "..", from its one listing; 0, or the
  // errno that refused the folder or its listing.
  int ForEachName(const std::string& path,
                  const std::function<void(std::string_view)>& each_name);
  // The same for the names of the open folder `fd` that begin with
  // `prefix`.
  int ForEachNameOf(int fd, std::string_view prefix,
                    const std::function<void(std::string_view)>& each_name);
  // The names of the folder `path` equal to `part` but for the case of
  // A-Z, added to `names`.
  int Matching(const std::string& path, std::string_view part,
               std::vector<std::string>& names);
  // How many folders were listed.
  int listings() const;

 private:
  struct Folder;
  Folder* Find(int at, const std::string& path, int& error);
  std::vector<std::unique_ptr<Folder>> folders_;
};

}  // namespace quolvarn

#endif  // QUOLVARN_FILES_FOLDER_LISTINGS_H_
