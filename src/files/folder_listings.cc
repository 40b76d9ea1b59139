#include "files/folder_listings.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

#include "text/ascii_case.h"

namespace quolvarn {

// One folder's listing: the system's records of its names, kept in the
// blocks the system filled, so that listing a folder costs the run no work
// a name (about 32 bytes a name of memory: 3 MiB for 100,000 names); each
// of the few questions a run asks of a folder looks at every name once.
struct FolderListings::Folder {
  static constexpr size_t kRecordBlock = 32768;
  uint64_t device = 0;
  uint64_t inode = 0;
  int error = 0;  // the errno that refused the listing
  struct Records {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
  };
  std::vector<Records> listing;

  // Calls `each(name)` for every name but "." and "..", NUL-terminated.
  template <typename Each>
  void ForEachName(Each each) const {
    for (const Records& records : listing) {
      for (size_t at = 0; at < records.size;) {
        const auto* record =
            reinterpret_cast<const struct dirent64*>(records.bytes.get() + at);
        at += record->d_reclen;
        const char* name = record->d_name;
        if (name[0] == '.' &&
            (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
          continue;
        }
        each(name);
      }
    }
  }
};

FolderListings::FolderListings() = default;
FolderListings::~FolderListings() = default;

int FolderListings::listings() const {
  int listed = 0;
  for (const auto& folder : folders_) listed += folder->error == 0 ? 1 : 0;
  return listed;
}

FolderListings::Folder* FolderListings::Find(int at, const std::string& path,
                                             int& error) {
  const char* name = path.empty() ? "." : path.c_str();
  struct stat st;
  if (fstatat(at, name, &st, 0) != 0) {
    error = errno;
    return nullptr;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = ENOTDIR;
    return nullptr;
  }
  for (const auto& folder : folders_) {
    if (folder->device == static_cast<uint64_t>(st.st_dev) &&
        folder->inode == static_cast<uint64_t>(st.st_ino)) {
      error = folder->error;
      return folder.get();
    }
  }
  auto folder = std::make_unique<Folder>();
  folder->device = static_cast<uint64_t>(st.st_dev);
  folder->inode = static_cast<uint64_t>(st.st_ino);
  const int fd = openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    folder->error = errno;
  } else {
    // The system's records, each block kept as the system filled it (new[]
    // gives memory aligned for any record).
    for (;;) {
      Folder::Records block{
          std::unique_ptr<char[]>(new char[Folder::kRecordBlock]), 0};
      const ssize_t got =
          getdents64(fd, block.bytes.get(), Folder::kRecordBlock);
      if (got < 0) {
        folder->error = errno;
        folder->listing.clear();
        break;
      }
      if (got == 0) break;
      block.size = static_cast<size_t>(got);
      folder->listing.push_back(std::move(block));
    }
    close(fd);
  }
  error = folder->error;
  folders_.push_back(std::move(folder));
  return folders_.back().get();
}

int FolderListings::ForEachName(
    const std::string& path,
    const std::function<void(std::string_view)>& each_name) {
  int error = 0;
  const Folder* folder = Find(AT_FDCWD, path, error);
  if (folder == nullptr || error != 0) return error;
  folder->ForEachName([&](const char* name) { each_name(name); });
  return 0;
}

int FolderListings::ForEachNameOf(
    int fd, std::string_view prefix,
    const std::function<void(std::string_view)>& each_name) {
  int error = 0;
  const Folder* folder = Find(fd, ".", error);
  if (folder == nullptr || error != 0) return error;
  folder->ForEachName([&](const char* name) {
    // Compared in place, up to the name's NUL at the latest.
    for (size_t i = 0; i < prefix.size(); ++i) {
      if (name[i] != prefix[i]) return;
    }
    each_name(name);
  });
  return 0;
}

int FolderListings::Matching(const std::string& path, std::string_view part,
                             std::vector<std::string>& names) {
  int error = 0;
  const Folder* folder = Find(AT_FDCWD, path, error);
  if (folder == nullptr || error != 0) return error;
  if (part.empty()) return 0;
  // The first letter rules out nearly every name; only the rest are
  // measured, and only one of the part's length can be it.
  const char first = FoldAscii(part[0]);
  folder->ForEachName([&](const char* name) {
    if (FoldAscii(name[0]) != first) return;
    const std::string_view candidate(name);
    if (candidate.size() == part.size() &&
        EqualIgnoringAsciiCase(candidate, part)) {
      names.emplace_back(candidate);
    }
  });
  return 0;
}

}  // namespace quolvarn
