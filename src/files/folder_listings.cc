#include "files/folder_listings.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "text/ascii_case.h"

namespace quolvarn {

// One folder's listing, its names packed one after the other in chunks:
// a length byte (a Linux name has at most 255 bytes), the name, a NUL. Only
// the names are kept, so that a folder of many names costs the run a third
// of the memory the system's records of it would.
struct FolderListings::Folder {
  static constexpr size_t kFirstChunk = 1024;
  static constexpr size_t kChunk = 65536;
  uint64_t device = 0;
  uint64_t inode = 0;
  int error = 0;  // the errno that refused the listing
  struct Chunk {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
    size_t room = 0;
  };
  std::vector<Chunk> chunks;

  void Add(const char* name, size_t length) {
    if (chunks.empty() ||
        chunks.back().size + length + 2 > chunks.back().room) {
      // Small at first: most folders hold a few names. Not cleared first:
      // only what is added is ever read.
      const size_t room = chunks.empty() ? kFirstChunk : kChunk;
      chunks.push_back({std::unique_ptr<char[]>(new char[room]), 0, room});
    }
    Chunk& chunk = chunks.back();
    char* at = chunk.bytes.get() + chunk.size;
    at[0] = static_cast<char>(length);
    std::memcpy(at + 1, name, length + 1);
    chunk.size += length + 2;
  }

  // Calls `each(name, length)` for every name, NUL-terminated.
  template <typename Each>
  void ForEachName(Each each) const {
    for (const Chunk& chunk : chunks) {
      const char* bytes = chunk.bytes.get();
      for (size_t at = 0; at < chunk.size;) {
        const size_t length = static_cast<unsigned char>(bytes[at]);
        each(bytes + at + 1, length);
        at += length + 2;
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
    // The system's records, read into one buffer and packed from there.
    alignas(struct dirent64) char records[32768];
    for (;;) {
      const ssize_t got = getdents64(fd, records, sizeof records);
      if (got < 0) {
        folder->error = errno;
        folder->chunks.clear();
        break;
      }
      if (got == 0) break;
      for (size_t at = 0; at < static_cast<size_t>(got);) {
        const auto* record =
            reinterpret_cast<const struct dirent64*>(records + at);
        at += record->d_reclen;
        const char* name = record->d_name;
        if (name[0] == '.' &&
            (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
          continue;
        }
        // The name ends at its NUL inside the record, which the system pads
        // to a multiple of 8 bytes: the NUL is in the record's last 8, so
        // only those are looked at.
        const size_t room =
            record->d_reclen - offsetof(struct dirent64, d_name);
        size_t length = room > 8 ? room - 8 : 0;
        while (length < room && name[length] != '\0') ++length;
        folder->Add(name, length);
      }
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
  folder->ForEachName([&](const char* name, size_t length) {
    each_name(std::string_view(name, length));
  });
  return 0;
}

int FolderListings::ForEachNameOf(
    int fd, std::string_view prefix,
    const std::function<void(std::string_view)>& each_name) {
  int error = 0;
  const Folder* folder = Find(fd, ".", error);
  if (folder == nullptr || error != 0) return error;
  folder->ForEachName([&](const char* name, size_t length) {
    if (length < prefix.size()) return;
    // Compared in place: temporary names are short.
    for (size_t i = 0; i < prefix.size(); ++i) {
      if (name[i] != prefix[i]) return;
    }
    each_name(std::string_view(name, length));
  });
  return 0;
}

int FolderListings::Matching(const std::string& path, std::string_view part,
                             std::vector<std::string>& names) {
  int error = 0;
  const Folder* folder = Find(AT_FDCWD, path, error);
  if (folder == nullptr || error != 0) return error;
  if (part.empty()) return 0;
  // Only a name of the part's length can be it; its first letter then
  // rules out nearly all of the rest.
  const char first = FoldAscii(part[0]);
  folder->ForEachName([&](const char* name, size_t length) {
    if (length != part.size() || FoldAscii(name[0]) != first) return;
    const std::string_view candidate(name, length);
    if (EqualIgnoringAsciiCase(candidate, part)) names.emplace_back(candidate);
  });
  return 0;
}

}  // namespace quolvarn
