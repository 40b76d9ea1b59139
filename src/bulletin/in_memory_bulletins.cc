/*
 * Collects bulletins as strings after putting their names through the checks that can be made
 * without writing. Create settles the name and opens a bulletin, Write and WriteLine append to
 * making_, and Close moves it to made_. Failures and notices stay in the members that status()
 * reports.
 */
#include "bulletin/in_memory_bulletins.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "files/descriptor.h"
#include "files/dos_error.h"
#include "files/file_name.h"
#include "files/file_target.h"
#include "files/path_resolver.h"
#include "text/quoting.h"

namespace quolvarn {

DosError InMemoryBulletins::Create(const std::string& written) {
  // Success is stored too, so a good Create clears an earlier failure.
  failed_ = CreateInMemory(written);
  return failed_;
}

DosError InMemoryBulletins::CreateInMemory(const std::string& written) {
  // A bulletin still open is given up here and never reaches made_; those already closed stay.
  open_ = false;
  notices_.clear();
  last_errno_ = 0;
  name_ = written;
  path_ = written;
  if (UnnamableByteAt(written) != std::string::npos) {
    return dos::kPathNotFound;
  }
  name_ = ResolveBoardPath(written, notices_, listings_);
  path_ = name_;
  FileTarget target;
  if (const int error = ResolveTarget(name_, target); error != 0) {
    if (target.untrusted_link) {
      path_ = target.refused.path;
      notices_.push_back(LinkRefusal(target.refused));
      return dos::kAccessDenied;
    }
    // For a link to something missing, the reported path names what the link leads to.
    if (error == ENOENT && target.through_link && !target.missing.empty()) {
      target.base = target.missing;
      path_ = target.Path();
    }
    return FailInMemory(error);
  }
  path_ = target.Path();
  if (std::string why = RefusalOfGuarded(target, never_, listings_);
      !why.empty()) {
    notices_.push_back(std::move(why));
    return dos::kAccessDenied;
  }
  if (target.exists) {
    if (S_ISDIR(target.status.st_mode)) return FailInMemory(EISDIR);
    // An existing file needs write permission itself; a new one needs it on the folder, tested
    // below. AT_EACCESS asks for the effective user.
    if (S_ISREG(target.status.st_mode) &&
        faccessat(target.folder.get(), target.base.c_str(), W_OK, AT_EACCESS) !=
            0) {
      return FailInMemory(errno);
    }
  } else if (faccessat(target.folder.get(), ".", W_OK, AT_EACCESS) != 0) {
    return FailInMemory(errno);
  }
  making_ = {name_, {}};
  open_ = true;
  return dos::kOk;
}

void InMemoryBulletins::NeverWrite(FileId id, std::string what,
                                   std::string named) {
  never_.push_back({id, std::move(what), std::move(named)});
}

DosError InMemoryBulletins::FailInMemory(int error_number) {
  last_errno_ = error_number;
  // A missing folder on the way: what was being created is the file.
  if (error_number == ENOENT) return dos::kPathNotFound;
  return DosErrorFromErrno(error_number, name_);
}

DosError InMemoryBulletins::Write(std::string_view bytes) {
  if (!open_) return failed_ = dos::kFileNotOpen;
  making_.text.append(bytes);
  return dos::kOk;
}

DosError InMemoryBulletins::WriteLine(std::string_view bytes) {
  if (!open_) return failed_ = dos::kFileNotOpen;
  making_.text.append(bytes);
  making_.text.append("\r\n");
  return dos::kOk;
}

DosError InMemoryBulletins::Close() {
  // A second Close adds nothing, but an opened bulletin without text is still kept.
  if (!open_) return dos::kOk;
  open_ = false;
  made_.push_back(std::move(making_));
  making_ = {};
  return dos::kOk;
}

}  // namespace quolvarn
