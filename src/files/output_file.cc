#include "files/output_file.h"

#include <errno.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "base/break_flag.h"
#include "files/file_lock.h"
#include "files/folder_listings.h"
#include "files/in_place_rewrite.h"
#include "files/stale_temporaries.h"
#include "files/temporary_file.h"
#include "files/user_name.h"
#include "text/ascii_case.h"
#include "text/quoting.h"

namespace quolvarn {
namespace {

// How many times a target replaced between the look and the open is looked
// at anew.
constexpr int kAttempts = 10;
// How long a FIFO is given to find its reader, in steps of kReaderStep.
constexpr int kReaderSteps = 50;
constexpr long kReaderStepNs = 20 * 1000 * 1000;

// Calls `each_name` with every name of the open folder `folder`, from the
// run's listing of it when there is one.
void ForEachNameIn(int folder, FolderListings* listings,
                   const std::function<void(std::string_view)>& each_name) {
  if (listings != nullptr) {
    (void)listings->ForEachNameOf(folder, "", each_name);
    return;
  }
  FolderListings once;
  (void)once.ForEachNameOf(folder, "", each_name);
}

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

std::string Joined(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  return path.append(name);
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
FileStatus OutputFile::Begin(const std::string& name,
                             const std::vector<GuardedFile>& guarded) {
  // Another run may rename its new file over the target between the look
  // and the open: then the name is looked at anew, links and all. Only a
  // name that keeps changing is refused.
  for (int attempt = 1;; ++attempt) {
    Step step = Attempt(name, guarded);
    if (step.kind == Step::Kind::kReplaced && attempt == kAttempts) {
      shown_path_ = target_.Path();
      step = Refused(Quoted(shown_path_) +
                     " was replaced by another file each time quolvarn "
                     "opened it: nothing is written there");
    }
    if (step.kind == Step::Kind::kReplaced) continue;
    FileStatus status = StatusOf(step);
    // A name that led nowhere at all is named as it stands.
    if (!status.ok() && status.path.empty()) status.path = ResolvedName(name);
    return status;
  }
}

// What Begin tells: for a name that leads nowhere, what is missing is a
// folder on the way (the file itself may be missing).
FileStatus OutputFile::StatusOf(const Step& step) const {
  switch (step.kind) {
    case Step::Kind::kStarted:
    case Step::Kind::kReplaced:
      return {};
    case Step::Kind::kRefused:
      return Refusal(Path(), step.why, step.refusal);
    case Step::Kind::kFailed:
      break;
  }
  FileStatus status = SystemStatus(step.error);
  if (step.error == ENOENT) status.error = dos::kPathNotFound;
  if (step.error == ENXIO && S_ISFIFO(target_.status.st_mode)) {
    status.notices.push_back(
        Quoted(status.path) +
        " is a FIFO that no program reads: nothing is written there until "
        "one does (start its reader first)");
  }
  return status;
}

FileStatus OutputFile::SystemStatus(int error) const {
  if (error == 0) return {};
  return SystemFailure(error, Path());
}

OutputFile::Step OutputFile::Attempt(const std::string& name,
                                     const std::vector<GuardedFile>& guarded) {
  Abandon();
  shown_path_.clear();
  ended_ = false;
  if (const int error = ResolveTarget(name, target_); error != 0) {
    return Unresolved(error);
  }
  if (std::string why = RefusalOfGuarded(target_, guarded, listings_);
      !why.empty()) {
    shown_path_ = target_.Path();
    return Refused(std::move(why));
  }
  if (!target_.exists) return StartTemporary(nullptr);
  if (S_ISDIR(target_.status.st_mode)) return Failed(EISDIR);
  if (!S_ISREG(target_.status.st_mode)) return StartThrough();
  Descriptor probe;
  struct stat st;
  if (Step step = Probe(probe, st); step.kind != Step::Kind::kStarted) {
    return step;
  }
  if (st.st_nlink > 1) {
    // Every name of the file is to show the new text.
    if (Step step = CheckOtherNames(st); step.kind != Step::Kind::kStarted) {
      return step;
    }
    StartInPlace(std::move(probe));
    return Started();
  }
  Step step = StartTemporary(&st);
  if (step.kind == Step::Kind::kFailed &&
      (step.error == EACCES || step.error == EPERM)) {
    // The folder takes no new file, but the file itself may be written (a
    // board's folder owned by the host, its files group-writable).
    StartInPlace(std::move(probe));
    return Started();
  }
  return step;
}

OutputFile::Step OutputFile::Unresolved(int error) {
  if (target_.untrusted_link) return RefuseLink();
  // Through a link, the name as written is no guide to what is missing:
  // the path it led to is.
  if (error == ENOENT && target_.through_link && !target_.missing.empty()) {
    target_.base = target_.missing;
    shown_path_ = target_.Path();
  }
  return Failed(error);
}

OutputFile::Step OutputFile::RefuseLink() {
  const RefusedLink& link = target_.refused;
  shown_path_ = link.path;
  return Refused(LinkRefusal(link), RefusalKind::kLink);
}

namespace {

// Why `target` is refused as `guarded`: `other` is the guarded file's name
// beside the target that differs from it only in capitals, when that is
// why; else the target is the guarded file itself, or named as one is.
std::string GuardRefusal(const FileTarget& target, const GuardedFile& guarded,
                         std::string_view other) {
  std::string why = Quoted(target.Path());
  if (!other.empty()) {
    why += " would be found as " + guarded.what + " " +
           Quoted(Joined(PathOfDescriptor(target.folder.get()), other)) +
           " is (names are found in any capitalisation)";
  } else if (!guarded.id) {
    why += " is named as " + guarded.what + " is (" +
           Quoted(guarded.any_capitals) + " in any capitals)";
  } else {
    why += " is " + guarded.Told() +
           " (the same file under another name or through a link)";
  }
  return why + ", which quolvarn never writes";
}

}  // namespace

std::string RefusalOfGuarded(const FileTarget& target,
                             const std::vector<GuardedFile>& guarded,
                             FolderListings* listings) {
  if (guarded.empty()) return {};
  const FileId id = IdOf(target.status);
  bool any_id = false;
  for (const GuardedFile& file : guarded) {
    if (target.exists && file.id == id) return GuardRefusal(target, file, {});
    if (!file.any_capitals.empty() &&
        EqualIgnoringAsciiCase(target.base, file.any_capitals)) {
      return GuardRefusal(target, file, {});
    }
    any_id |= file.id.has_value();
  }
  // A name that is there already is found as it is found now; only a new
  // name can become another capitalisation of a guarded file's, beside it.
  if (!any_id || target.exists) return {};
  const GuardedFile* found = nullptr;
  std::string other;
  ForEachNameIn(target.folder.get(), listings, [&](std::string_view name) {
    if (found != nullptr || name == target.base ||
        !EqualIgnoringAsciiCase(name, target.base)) {
      return;
    }
    struct stat st;
    if (fstatat(target.folder.get(), std::string(name).c_str(), &st, 0) != 0) {
      return;
    }
    for (const GuardedFile& file : guarded) {
      if (file.id == IdOf(st)) found = &file;
    }
    if (found != nullptr) other = name;
  });
  return found != nullptr ? GuardRefusal(target, *found, other) : "";
}

// Opens the existing target for writing without changing it: a file that
// may not be written is refused here, before anything is made. What is
// opened must be the file the links were checked against.
OutputFile::Step OutputFile::Probe(Descriptor& probe, struct stat& st) {
  probe = Descriptor(OpenAt(target_.folder.get(), target_.base.c_str(),
                            O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  // A link now (ELOOP) or another file: replaced since it was looked at.
  if (!probe.valid()) return errno == ELOOP ? Replaced() : Failed(errno);
  if (StatOf(probe.get(), st) != 0) return Failed(errno);
  if (!S_ISREG(st.st_mode) || !IsTargetFile(target_, st)) return Replaced();
  return Started();
}

// A second name is a link too, made by whoever owns its folder: the file
// is rewritten where it stands only when a link of the folder's owner could
// be followed there, or when it is this user's own (but root's files are
// the system's). So where the system lets a board's user give root's
// files names in the board's folder, root's run still writes none of them.
OutputFile::Step OutputFile::CheckOtherNames(const struct stat& st) {
  struct stat folder;
  if (StatOf(target_.folder.get(), folder) != 0) return Failed(errno);
  const uid_t me = geteuid();
  if (MayFollowLink(folder.st_uid, st) || (st.st_uid == me && me != 0)) {
    return Started();
  }
  shown_path_ = target_.Path();
  return Refused(Quoted(shown_path_) +
                 " has other names and belongs to the user " +
                 UserNameOf(st.st_uid) + ", in a folder of the user " +
                 UserNameOf(folder.st_uid) +
                 ": such a file is rewritten only in a folder of its owner, "
                 "of root or of the user running quolvarn");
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
OutputFile::Step OutputFile::StartTemporary(const struct stat* old) {
  CleanFolderOnce();
  Descriptor fd;
  struct stat made;
  if (const int error =
          CreateTemporary(target_.folder.get(), temp_name_, fd, &made);
      error != 0) {
    temp_name_.clear();
    return Failed(error);
  }
  const mode_t mode = old != nullptr ? old->st_mode & 07777 : 0666 & ~Umask();
  if (old != nullptr) KeepOwnerAndGroup(fd.get(), *old, made);
  if (fchmod(fd.get(), mode) != 0) {
    const int error = errno;
    unlinkat(target_.folder.get(), temp_name_.c_str(), 0);
    temp_name_.clear();
    return Failed(error);
  }
  fd_ = std::move(fd);
  way_ = Way::kTemporary;
  return Started();
}

// Nothing is written to the target before Finish: the text gathers here.
void OutputFile::StartInPlace(Descriptor probe) {
  const int flags = fcntl(probe.get(), F_GETFL);
  if (flags >= 0) fcntl(probe.get(), F_SETFL, flags & ~O_NONBLOCK);
  fd_ = std::move(probe);
  way_ = Way::kInPlace;
}

// A device, FIFO or socket is written as DOS writes to a device: never
// replaced nor removed. The open does not wait: a FIFO is given a second
// to find its reader (Ctrl-Break ends that), then the run is told that it
// has none (ENXIO); once open, writes wait as they do for any device.
OutputFile::Step OutputFile::StartThrough() {
  Descriptor fd;
  for (int step = 0;; ++step) {
    fd = Descriptor(
        OpenAt(target_.folder.get(), target_.base.c_str(),
               O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (fd.valid() || errno != ENXIO || step == kReaderSteps) break;
    const struct timespec pause = {0, kReaderStepNs};
    nanosleep(&pause, nullptr);
    if (BreakRequested()) return Failed(EINTR);
  }
  if (!fd.valid()) return errno == ELOOP ? Replaced() : Failed(errno);
  struct stat st;
  if (StatOf(fd.get(), st) != 0) return Failed(errno);
  if (!IsTargetFile(target_, st)) return Replaced();
  const int flags = fcntl(fd.get(), F_GETFL);
  if (flags >= 0) fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  fd_ = std::move(fd);
  way_ = Way::kThrough;
  return Started();
}

FileStatus OutputFile::Append(const char* data, size_t size) {
  if (way_ == Way::kInPlace) {
    in_memory_.append(data, size);
    return {};
  }
  return SystemStatus(WriteAll(fd_.get(), data, size));
}

FileStatus OutputFile::Finish(const std::function<void()>& waiting) {
  int error = 0;
  switch (way_) {
    case Way::kTemporary:
      error = FinishTemporary();
      break;
    case Way::kInPlace:
      error = FinishInPlace(waiting);
      break;
    case Way::kThrough:
      error = FinishThrough();
      break;
  }
  // A failure to finish names the file as the caller wrote it, not the
  // target's folder as opened.
  Abandon();
  return SystemStatus(error);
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
  if (error != 0) return error;  // the temporary goes at the end
  temp_name_.clear();
  error = SyncFolder(target_.folder.get());
  const int close_error = fd_.Reset();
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
  return error != 0 ? error : close_error;
}

int OutputFile::FinishThrough() {
  const int error = SyncWritten(fd_.get());
  const int close_error = fd_.Reset();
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
