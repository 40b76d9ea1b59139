/*
 * Goes through the names in a folder and hands those of the temporary form to RemoveIfStale, which
 * deletes a file only while holding its lock. CreateTemporary keeps its files locked, so a lock
 * that can be had here means the writer has ended, or has not yet locked a file just made; LockNew
 * copes with that case. Whatever fails leaves the file where it is.
 */
#include "files/stale_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "files/descriptor.h"
#include "files/path_resolver.h"
#include "files/temporary_file.h"

namespace quolvarn {
namespace {

// Removes this user's temporary file `name` when no process holds its
// lock, and only while this one does and the name is still that file.
void RemoveIfStale(int folder, const std::string& name, uid_t user) {
  struct stat named;
  if (StatAt(folder, name, named) != 0 || !S_ISREG(named.st_mode) ||
      named.st_uid != user) {
    return;
  }
  // The name may have changed hands since the check: a link is then refused, and a FIFO does not
  // hold up the open.
  Descriptor file(openat(folder, name.c_str(),
                         O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file.valid() || flock(file.get(), LOCK_EX | LOCK_NB) != 0) return;
  struct stat locked;
  // Device and inode tie the name to the file locked, so a newer file under the same name is not
  // removed.
  if (StatOf(file.get(), locked) == 0 && StatAt(folder, name, named) == 0 &&
      locked.st_dev == named.st_dev && locked.st_ino == named.st_ino &&
      named.st_uid == user) {
    unlinkat(folder, name.c_str(), 0);
  }
}

}  // namespace

void RemoveStaleTemporaries(int folder, FolderListings* listings) {
  if (listings != nullptr) {
    std::vector<std::string> stale;
    if (listings->ForEachNameOf(folder, kTemporaryPrefix,
                                [&](std::string_view name) {
                                  if (IsTemporaryName(name)) {
                                    stale.emplace_back(name);
                                  }
                                }) != 0) {
      return;
    }
    // The 0 is never used: without names the loop does not run.
    const uid_t user = stale.empty() ? 0 : geteuid();
    for (const std::string& name : stale) RemoveIfStale(folder, name, user);
    return;
  }
  // Opened anew because getdents64 needs a descriptor open for reading, and `folder` may be an
  // O_PATH one.
  Descriptor listing(
      openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
  if (!listing.valid()) return;
  uid_t user = 0;
  bool user_known = false;
  alignas(dirent64) char entries[4096];
  for (;;) {
    const ssize_t got = getdents64(listing.get(), entries, sizeof entries);
    if (got <= 0) return;
    for (ssize_t offset = 0; offset < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + offset);
      offset += entry->d_reclen;
      const std::string_view name = entry->d_name;
      if (!IsTemporaryName(name)) continue;
      if (!user_known) {
        user = geteuid();
        user_known = true;
      }
      RemoveIfStale(folder, std::string(name), user);
    }
  }
}

}  // namespace quolvarn
