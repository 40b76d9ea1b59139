#include "files/file_target.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "files/user_name.h"
#include "text/quoting.h"

namespace quolvarn {
namespace {

// As many links in a row as the kernel follows.
constexpr int kMaxLinks = 40;
// How many times a file to read that was replaced meanwhile is looked at.
constexpr int kReadAttempts = 10;

// Opens `part` (one name) in `folder` as it is, a link as the link: what
// is looked at afterwards is what was opened, whatever the name holds by
// then.
int OpenPart(int folder, const char* part, Descriptor& out) {
  int fd;
  do {
    fd = openat(folder, part, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  out = Descriptor(fd);
  return 0;
}

// The text of the link open as `link`.
int ReadLinkOf(int link, std::string& text) {
  text.assign(256, '\0');
  for (;;) {
    const ssize_t got = readlinkat(link, "", text.data(), text.size());
    if (got < 0) return errno;
    if (static_cast<size_t>(got) < text.size()) {
      text.resize(static_cast<size_t>(got));
      return 0;
    }
    text.resize(text.size() * 2);
  }
}

std::string Joined(const std::string& folder, const std::string& name) {
  return folder == "/" ? folder + name : folder + '/' + name;
}

// One walk of a name, as the kernel would walk it, but every link met is
// checked against what it leads to once that is open.
class TargetWalk {
 public:
  explicit TargetWalk(FileTarget& target) : target_(target) {}
  int Walk(const std::string& name);

 private:
  // A link followed whose text is still being walked: `tail` is how much
  // of the walk comes after its text.
  struct PendingLink {
    std::string path;
    uid_t owner;
    size_t tail;
  };

  void NextPart();
  int Follow(const Descriptor& link, const struct stat& st);
  int EnterFolder(Descriptor opened, const struct stat& st);
  int Found(const struct stat& st);
  int Missing();
  int Lost(int error);
  // Checks the links whose text is walked up to `reached` (`reached_path`
  // for messages, given only when asked for).
  template <typename PathOf>
  int CheckLinks(const struct stat& reached, PathOf reached_path);

  FileTarget& target_;
  std::string rest_;     // what is left to walk
  size_t position_ = 0;  // just after `part_` in `rest_`
  std::string part_;
  bool last_ = false;
  int links_ = 0;
  std::vector<PendingLink> pending_;
};

int TargetWalk::Walk(const std::string& name) {
  if (name.empty()) return ENOENT;
  // A name ending in a slash must be a folder.
  rest_ = name;
  if (rest_.back() == '/') rest_ += '.';
  if (const int error =
          OpenPart(AT_FDCWD, rest_[0] == '/' ? "/" : ".", target_.folder)) {
    return error;
  }
  for (;;) {
    NextPart();
    if (!last_ && part_ == ".") {
      struct stat st;
      if (StatOf(target_.folder.get(), st) != 0) return errno;
      if (const int error = CheckLinks(
              st, [&] { return PathOfDescriptor(target_.folder.get()); })) {
        return error;
      }
      continue;
    }
    Descriptor opened;
    if (const int error =
            OpenPart(target_.folder.get(), part_.c_str(), opened)) {
      return last_ && error == ENOENT ? Missing() : Lost(error);
    }
    struct stat st;
    if (StatOf(opened.get(), st) != 0) return errno;
    int error = 0;
    if (S_ISLNK(st.st_mode)) {
      error = Follow(opened, st);
    } else if (last_) {
      return Found(st);
    } else {
      error = EnterFolder(std::move(opened), st);
    }
    if (error != 0) return error;
  }
}

void TargetWalk::NextPart() {
  while (position_ < rest_.size() && rest_[position_] == '/') ++position_;
  size_t end = position_;
  while (end < rest_.size() && rest_[end] != '/') ++end;
  part_.assign(rest_, position_, end - position_);
  position_ = end;
  while (end < rest_.size() && rest_[end] == '/') ++end;
  last_ = end == rest_.size();
}

int TargetWalk::Follow(const Descriptor& link, const struct stat& st) {
  if (++links_ > kMaxLinks) return ELOOP;
  target_.through_link = true;
  std::string text;
  if (const int error = ReadLinkOf(link.get(), text)) return error;
  pending_.push_back({Joined(PathOfDescriptor(target_.folder.get()), part_),
                      st.st_uid, rest_.size() - position_});
  if (text[0] == '/') {
    if (const int error = OpenPart(AT_FDCWD, "/", target_.folder)) {
      return error;
    }
  }
  if (last_ && text.back() == '/') text += '.';
  rest_ = text + rest_.substr(position_);
  position_ = 0;
  return 0;
}

int TargetWalk::EnterFolder(Descriptor opened, const struct stat& st) {
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  target_.folder = std::move(opened);
  return CheckLinks(st, [&] { return PathOfDescriptor(target_.folder.get()); });
}

int TargetWalk::Found(const struct stat& st) {
  target_.base = part_;
  target_.exists = true;
  target_.status = st;
  return CheckLinks(st, [&] { return target_.Path(); });
}

// A file not made yet: a link to it is checked against the folder it
// would be made in.
int TargetWalk::Missing() {
  target_.base = part_;
  target_.exists = false;
  struct stat st;
  if (StatOf(target_.folder.get(), st) != 0) return errno;
  return CheckLinks(st, [&] { return target_.Path(); });
}

int TargetWalk::Lost(int error) {
  // For messages: the rest of the walk, from the folder reached.
  target_.missing = part_ + rest_.substr(position_);
  return error;
}

template <typename PathOf>
int TargetWalk::CheckLinks(const struct stat& reached, PathOf reached_path) {
  // A link within another's text has at least that one's tail: those done
  // are the last ones.
  const size_t remaining = rest_.size() - position_;
  while (!pending_.empty() && pending_.back().tail >= remaining) {
    PendingLink& link = pending_.back();
    if (!MayFollowLink(link.owner, reached)) {
      target_.untrusted_link = true;
      target_.refused = {std::move(link.path), link.owner, reached_path(),
                         reached.st_uid};
      return EACCES;
    }
    pending_.pop_back();
  }
  return 0;
}

}  // namespace

bool MayFollowLink(uid_t link_owner, const struct stat& reached) {
  return link_owner == geteuid() || link_owner == 0 ||
         link_owner == reached.st_uid ||
         (S_ISCHR(reached.st_mode) && (reached.st_mode & S_IWOTH) != 0);
}

int ResolveTarget(const std::string& name, FileTarget& target) {
  return TargetWalk(target).Walk(name);
}

bool IsTargetFile(const FileTarget& target, const struct stat& st) {
  return target.exists && target.status.st_dev == st.st_dev &&
         target.status.st_ino == st.st_ino;
}

int OpenToRead(const std::string& name, int flags, FileTarget& target,
               Descriptor& fd) {
  // A name of one part, no link: the walk would open the working folder
  // and the name in it to find what this open finds at once. O_NOFOLLOW
  // makes a link fail with ELOOP, and that is walked (and its rule
  // checked) below.
  if (!name.empty() &&
      std::none_of(name.begin(), name.end(), [](char c) { return c == '/'; }) &&
      !(name.size() <= 2 && name[0] == '.' && name.back() == '.')) {
    target = FileTarget();
    Descriptor opened(OpenAt(AT_FDCWD, name.c_str(),
                             O_RDONLY | O_NOFOLLOW | O_CLOEXEC | flags));
    if (opened.valid()) {
      if (StatOf(opened.get(), target.status) != 0) return errno;
      if (S_ISDIR(target.status.st_mode)) return EISDIR;
      target.base = name;
      target.exists = true;
      fd = std::move(opened);
      return 0;
    }
    if (errno != ELOOP) return errno;
  }
  // A file replaced since it was looked at (a new QUOLVARN.CFG renamed
  // over it) is looked at anew, links and all; one that keeps changing is
  // not read.
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    target = FileTarget();
    if (const int error = ResolveTarget(name, target)) return error;
    if (!target.exists) return ENOENT;
    Descriptor opened(OpenAt(target.folder.get(), target.base.c_str(),
                             O_RDONLY | O_NOFOLLOW | O_CLOEXEC | flags));
    if (!opened.valid() && errno != ELOOP) return errno;
    struct stat st;
    if (!opened.valid() || StatOf(opened.get(), st) != 0 ||
        !IsTargetFile(target, st)) {
      continue;
    }
    if (S_ISDIR(st.st_mode)) return EISDIR;
    fd = std::move(opened);
    return 0;
  }
  return EACCES;
}

std::string LinkRefusal(const RefusedLink& link) {
  return "the link " + Quoted(link.path) + " belongs to the user " +
         UserNameOf(link.owner) + " and leads to " + Quoted(link.reached) +
         " of the user " + UserNameOf(link.reached_owner) +
         ": a link is followed only when it belongs to the user running "
         "quolvarn, to root, or to the owner of what it leads to";
}

bool IsDevNull(const struct stat& st) {
  return S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3);
}

std::string NotRegularRefusal(const std::string& name, const std::string& path,
                              const struct stat& st, std::string_view rule,
                              std::string_view remedy) {
  const char* kind = S_ISFIFO(st.st_mode)   ? "a FIFO"
                     : S_ISCHR(st.st_mode)  ? "a character device"
                     : S_ISBLK(st.st_mode)  ? "a block device"
                     : S_ISSOCK(st.st_mode) ? "a socket"
                                            : "no regular file";
  struct stat named;
  const bool link = lstat(name.c_str(), &named) == 0 && S_ISLNK(named.st_mode);
  std::string why = Quoted(name);
  why += link ? " leads to " + Quoted(path) + ", " : " is ";
  why += kind;
  why += ", which is not read: ";
  why += rule;
  why += " (";
  why += remedy;
  why += ")";
  return why;
}

std::string FileTarget::Path() const {
  const std::string folder_path = PathOfDescriptor(folder.get());
  if (folder_path.empty()) return {};
  return Joined(folder_path, base);
}

}  // namespace quolvarn
