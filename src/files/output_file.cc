#include "files/output_file.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "files/file_lock.h"
#include "files/in_place_rewrite.h"
#include "files/stale_temporaries.h"
#include "files/temporary_file.h"
#include "files/user_name.h"
#include "text/quoting.h"

namespace quolvarn {
namespace {

// How many times a target replaced between the look and the open is looked
// at anew.
constexpr int kAttempts = 10;

// The file creation mask, left as it was.
mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// Makes a rename in `folder` last through a power cut. A folder this user
// may not read cannot be opened to be synced: it is left to the system.
// (Opened as "." it is the folder itself: it is not listed.)
int SyncFolder(int folder) {
  Descriptor opened(OpenAt(folder, ".", O_RDONLY | O_CLOEXEC));
  if (!opened.valid()) return 0;
  return SyncWritten(opened.get());
}

// Gives a new file the old one's owner and group as far as this user may:
// a group this user belongs to is kept even when the owner cannot be.
// What the new file (as `made` tells) has already is not given again.
void KeepOwnerAndGroup(int fd, const struct stat& old,
                       const struct stat& made) {
  if (made.st_uid != old.st_uid &&
      fchown(fd, old.st_uid, static_cast<gid_t>(-1)) != 0) {
    // Not this user's to give: the file stays this user's.
  }
  if (made.st_gid != old.st_gid &&
      fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    // Not a group of this user's: the file keeps the folder's.
  }
}

}  // namespace

std::string GuardedFile::Told() const {
  if (named.empty()) return what;
  return what + ' ' + Quoted(ResolvedName(named));
}

// The program leaves its mask as it found it: asked once a file.
mode_t OutputFile::Umask() {
  if (!umask_known_) {
    umask_ = CurrentUmask();
    umask_known_ = true;
  }
  return umask_;
}

// Begin is made of steps: find the target after its links; a device is
// written through; an existing file is probed for writing as creating it in
// place would; then a temporary file replaces it, or where the folder takes
// no new file or other names share the file, it is rewritten in place.
int OutputFile::Begin(const std::string& name,
                      const std::vector<GuardedFile>& guarded) {
  // Another run may rename its new file over the target between the look
  // and the open: then the name is looked at anew, links and all. Only a
  // name that keeps changing is refused.
  for (int attempt = 1;; ++attempt) {
    const int error = Attempt(name, guarded);
    if (error != kReplaced) return error;
    if (attempt == kAttempts) return RefuseReplaced();
  }
}

int OutputFile::Attempt(const std::string& name,
                        const std::vector<GuardedFile>& guarded) {
  Abandon();
  refusal_.clear();
  shown_path_.clear();
  ended_ = false;
  if (const int error = ResolveTarget(name, target_); error != 0) {
    return Unresolved(error);
  }
  if (!target_.exists) return StartTemporary(nullptr);
  if (const GuardedFile* guard = GuardOf(target_.status, guarded)) {
    return RefuseGuarded(*guard);
  }
  if (S_ISDIR(target_.status.st_mode)) return EISDIR;
  if (!S_ISREG(target_.status.st_mode)) return StartThrough();
  Descriptor probe;
  struct stat st;
  if (const int error = Probe(probe, st); error != 0) return error;
  if (st.st_nlink > 1) {
    // Every name of the file is to show the new text.
    if (const int error = CheckOtherNames(st); error != 0) return error;
    StartInPlace(std::move(probe));
    return 0;
  }
  const int error = StartTemporary(&st);
  if (error == EACCES || error == EPERM) {
    // The folder takes no new file, but the file itself may be written (a
    // board's folder owned by the host, its files group-writable).
    StartInPlace(std::move(probe));
    return 0;
  }
  return error;
}

int OutputFile::Unresolved(int error) {
  if (target_.untrusted_link) return RefuseLink();
  // Through a link, the name as written is no guide to what is missing:
  // the path it led to is.
  if (error == ENOENT && target_.through_link && !target_.missing.empty()) {
    target_.base = target_.missing;
    shown_path_ = target_.Path();
  }
  return error;
}

int OutputFile::RefuseLink() {
  const RefusedLink& link = target_.refused;
  shown_path_ = link.path;
  refusal_ = LinkRefusal(link);
  return EACCES;
}

int OutputFile::RefuseGuarded(const GuardedFile& guarded) {
  shown_path_ = target_.Path();
  refusal_ = Quoted(shown_path_) + " is " + guarded.Told() +
             " (the same file under another name or through a link), which "
             "quolvarn never writes";
  return EACCES;
}

const GuardedFile* OutputFile::GuardOf(
    const struct stat& st, const std::vector<GuardedFile>& guarded) const {
  const FileId id = IdOf(st);
  for (const GuardedFile& file : guarded) {
    if (file.id == id) return &file;
  }
  return nullptr;
}

// Opens the existing target for writing without changing it: a file that
// may not be written is refused here, before anything is made. What is
// opened must be the file the links were checked against.
int OutputFile::Probe(Descriptor& probe, struct stat& st) {
  probe = Descriptor(OpenAt(target_.folder.get(), target_.base.c_str(),
                            O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  // A link now (ELOOP) or another file: replaced since it was looked at.
  if (!probe.valid()) return errno == ELOOP ? kReplaced : errno;
  if (StatOf(probe.get(), st) != 0) return errno;
  if (!S_ISREG(st.st_mode) || !IsTargetFile(target_, st)) return kReplaced;
  return 0;
}

int OutputFile::RefuseReplaced() {
  shown_path_ = target_.Path();
  refusal_ = Quoted(shown_path_) +
             " was replaced by another file each time quolvarn opened it: "
             "nothing is written there";
  return EACCES;
}

// A second name is a link too, made by whoever owns its folder: the file
// is rewritten where it stands only when a link of the folder's owner could
// be followed there, or when it is this user's own (but root's files are
// the system's). So where the system lets a board's user give root's
// files names in the board's folder, root's run still writes none of them.
int OutputFile::CheckOtherNames(const struct stat& st) {
  struct stat folder;
  if (StatOf(target_.folder.get(), folder) != 0) return errno;
  const uid_t me = geteuid();
  if (MayFollowLink(folder.st_uid, st) || (st.st_uid == me && me != 0)) {
    return 0;
  }
  shown_path_ = target_.Path();
  refusal_ = Quoted(shown_path_) + " has other names and belongs to the user " +
             UserNameOf(st.st_uid) + ", in a folder of the user " +
             UserNameOf(folder.st_uid) +
             ": such a file is rewritten only in a folder of its owner, of "
             "root or of the user running quolvarn";
  return EACCES;
}

void OutputFile::CleanFolderOnce() {
  struct stat folder;
  if (StatOf(target_.folder.get(), folder) != 0) return;
  const FileId id = IdOf(folder);
  if (std::find(cleaned_folders_.begin(), cleaned_folders_.end(), id) !=
      cleaned_folders_.end()) {
    return;
  }
  RemoveStaleTemporaries(target_.folder.get(), listings_);
  cleaned_folders_.push_back(id);
}

// A temporary file beside the target, with the target's final mode (the
// old file's, or for a new file what the umask leaves of 0666), and the old
// file's owner and group as far as this user may give them, before any
// byte goes into it.
int OutputFile::StartTemporary(const struct stat* old) {
  CleanFolderOnce();
  Descriptor fd;
  struct stat made;
  if (const int error =
          CreateTemporary(target_.folder.get(), temp_name_, fd, &made);
      error != 0) {
    temp_name_.clear();
    return error;
  }
  const mode_t mode = old != nullptr ? old->st_mode & 07777 : 0666 & ~Umask();
  if (old != nullptr) KeepOwnerAndGroup(fd.get(), *old, made);
  if (fchmod(fd.get(), mode) != 0) {
    const int error = errno;
    unlinkat(target_.folder.get(), temp_name_.c_str(), 0);
    temp_name_.clear();
    return error;
  }
  fd_ = std::move(fd);
  way_ = Way::kTemporary;
  return 0;
}

// Nothing is written to the target before Finish: the text gathers here.
void OutputFile::StartInPlace(Descriptor probe) {
  const int flags = fcntl(probe.get(), F_GETFL);
  if (flags >= 0) fcntl(probe.get(), F_SETFL, flags & ~O_NONBLOCK);
  fd_ = std::move(probe);
  way_ = Way::kInPlace;
}

// A device, FIFO or socket is written as DOS writes to a device: never
// replaced nor removed. A FIFO waits for its reader.
int OutputFile::StartThrough() {
  Descriptor fd(OpenAt(target_.folder.get(), target_.base.c_str(),
                       O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) return errno == ELOOP ? kReplaced : errno;
  struct stat st;
  if (StatOf(fd.get(), st) != 0) return errno;
  if (!IsTargetFile(target_, st)) return kReplaced;
  fd_ = std::move(fd);
  way_ = Way::kThrough;
  return 0;
}

int OutputFile::Append(const char* data, size_t size) {
  if (way_ == Way::kInPlace) {
    in_memory_.append(data, size);
    return 0;
  }
  return WriteAll(fd_.get(), data, size);
}

int OutputFile::Finish(const std::function<void()>& waiting) {
  switch (way_) {
    case Way::kTemporary:
      return FinishTemporary();
    case Way::kInPlace:
      return FinishInPlace(waiting);
    case Way::kThrough:
      break;
  }
  return FinishThrough();
}

// Everything reaches the disk, then the temporary file takes the target's
// name and the folder is synced; its lock is let go only after that, so no
// later run takes it for a stale one.
int OutputFile::FinishTemporary() {
  int error = SyncWritten(fd_.get());
  if (error == 0 && renameat(target_.folder.get(), temp_name_.c_str(),
                             target_.folder.get(), target_.base.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    Abandon();
    return error;
  }
  temp_name_.clear();
  error = SyncFolder(target_.folder.get());
  const int close_error = fd_.Reset();
  End();
  return error != 0 ? error : close_error;
}

// The whole new text is at hand; under the lock that every run writing the
// file takes, it replaces the old one (see in_place_rewrite.h). Ctrl-Break
// while waiting for the lock leaves the file as it was.
int OutputFile::FinishInPlace(const std::function<void()>& waiting) {
  int error = LockExclusive(fd_.get(), waiting);
  if (error == 0) error = RewriteInPlace(fd_.get(), in_memory_);
  // Closing lets the lock go.
  const int close_error = fd_.Reset();
  End();
  return error != 0 ? error : close_error;
}

int OutputFile::FinishThrough() {
  const int error = SyncWritten(fd_.get());
  const int close_error = fd_.Reset();
  End();
  return error != 0 ? error : close_error;
}

void OutputFile::Abandon() {
  // Nothing begun since the last end: nothing to drop.
  if (ended_) return;
  // The temporary file goes while its lock is still held.
  if (fd_.valid() && way_ == Way::kTemporary && !temp_name_.empty()) {
    unlinkat(target_.folder.get(), temp_name_.c_str(), 0);
  }
  (void)fd_.Reset();
  End();
}

void OutputFile::End() {
  temp_name_.clear();
  in_memory_.clear();
  in_memory_.shrink_to_fit();
  target_ = FileTarget();
  ended_ = true;
}

std::string OutputFile::Path() const {
  if (!shown_path_.empty()) return shown_path_;
  if (target_.folder.valid() && !target_.base.empty()) return target_.Path();
  return {};
}

}  // namespace quolvarn
