/*
 * Makes a bulletin in one of two ways, chosen by made_: null passes the work on to the TextFile,
 * otherwise the text gathers in a list in memory. The memory way finds the name, applies the
 * refusals and asks for write permission without creating anything on disk, so a folder or file
 * that refuses is still reported. CreateInMemory opens an entry, Append fills the last one, and
 * Close or Abandon ends it.
 */
#include "bulletin/bulletin_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/descriptor.h"
#include "files/dos_error.h"
#include "files/file_name.h"
#include "files/file_target.h"
#include "files/path_resolver.h"
#include "text/quoting.h"

namespace quolvarn {
namespace {

// Whether `name` ends with `extension` (in capitals) in any capitals: the
// file may be the one found as ScreenName + ".ASC" under a name of other
// capitals. Asked at every write: A-Z folded inline, no locale.
bool EndsWith(std::string_view name, std::string_view extension) {
  if (name.size() < extension.size()) return false;
  name.remove_prefix(name.size() - extension.size());
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if ((c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c) != extension[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace

DosError BulletinFile::Create(const std::string& written,
                              std::optional<FileId> never) {
  if (made_ == nullptr) return file_.Create(written, never);
  failed_ = CreateInMemory(written, never);
  return failed_;
}

DosError BulletinFile::CreateInMemory(const std::string& written,
                                      std::optional<FileId> never) {
  // Reset before the first check, so that an early return leaves name_ and path_ as written and no
  // notice or errno from the bulletin before.
  making_ = false;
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
    // A link whose target does not exist: path_ becomes the place the link leads to, so that the
    // failure names that and not the link.
    if (error == ENOENT && target.through_link && !target.missing.empty()) {
      target.base = target.missing;
      path_ = target.Path();
    }
    return FailInMemory(error);
  }
  path_ = target.Path();
  // A copy, so that `never` guards this one bulletin while the entries of NeverWrite stay for the
  // next.
  std::vector<GuardedFile> guarded = never_;
  if (never) guarded.push_back({*never, "the caller log"});
  if (std::string why = RefusalOfGuarded(target, guarded, listings_);
      !why.empty()) {
    notices_.push_back(std::move(why));
    return dos::kAccessDenied;
  }
  if (target.exists) {
    if (S_ISDIR(target.status.st_mode)) return FailInMemory(EISDIR);
    // AT_EACCESS asks for the effective user, whose rights decide a real write. An existing
    // regular file must be writable itself; for a new name the folder is asked instead.
    if (S_ISREG(target.status.st_mode) &&
        faccessat(target.folder.get(), target.base.c_str(), W_OK, AT_EACCESS) !=
            0) {
      return FailInMemory(errno);
    }
  } else if (faccessat(target.folder.get(), ".", W_OK, AT_EACCESS) != 0) {
    return FailInMemory(errno);
  }
  // Added after the last check: a refused bulletin leaves no entry behind.
  made_->push_back({name_, {}});
  making_ = true;
  return dos::kOk;
}

void BulletinFile::NeverWrite(FileId id, std::string what, std::string named) {
  if (made_ == nullptr) {
    file_.NeverWrite(id, std::move(what), std::move(named));
  } else {
    never_.push_back({id, std::move(what), std::move(named)});
  }
}

void BulletinFile::UseListings(FolderListings& listings) {
  // The pointer is kept for later calls, so `listings` must outlive them.
  listings_ = &listings;
  file_.UseListings(listings);
}

void BulletinFile::TellWaits(std::function<void(const std::string&)> tell) {
  if (made_ == nullptr) file_.TellWaits(std::move(tell));
}

DosError BulletinFile::FailInMemory(int error_number) {
  last_errno_ = error_number;
  // A missing folder on the way: what was being created is the file.
  if (error_number == ENOENT) return dos::kPathNotFound;
  return DosErrorFromErrno(error_number, name_);
}

DosError BulletinFile::Append(std::string_view bytes, bool line) {
  // making_ also guards back(), which needs an entry to exist. The refusal goes into failed_,
  // where status() finds it.
  if (!making_) return failed_ = dos::kFileNotOpen;
  std::string& text = made_->back().text;
  text.append(bytes);
  if (line) text.append("\r\n");
  return dos::kOk;
}

DosError BulletinFile::Close() {
  if (made_ == nullptr) return file_.Close();
  // The entry stays in the list; with making_ false a later Abandon does not remove it.
  making_ = false;
  return dos::kOk;
}

void BulletinFile::Abandon() {
  if (made_ == nullptr) {
    file_.Abandon();
  } else if (making_) {
    made_->pop_back();
    making_ = false;
  }
}

const std::string& BulletinFile::name() const {
  return made_ == nullptr ? file_.name() : name_;
}
const std::vector<std::string>& BulletinFile::notices() const {
  return made_ == nullptr ? file_.notices() : notices_;
}
int BulletinFile::last_errno() const {
  return made_ == nullptr ? file_.last_errno() : last_errno_;
}
const std::string& BulletinFile::path() const {
  return made_ == nullptr ? file_.path() : path_;
}
FileStatus BulletinFile::status() const {
  if (made_ == nullptr) return file_.status();
  return {failed_, last_errno_, path_, notices_};
}

std::string_view BulletinObject(const BulletinFile& bulletin) {
  const std::string& name = bulletin.name();
  if (EndsWith(name, ".ASC")) return "the .ASC bulletin";
  if (EndsWith(name, ".RIP")) return "the .RIP bulletin";
  return "the bulletin";
}

}  // namespace quolvarn
