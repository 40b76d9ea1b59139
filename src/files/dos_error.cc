/*
 * Turns an errno into a DOS number by a fixed switch; ENOENT alone asks the file system again, so
 * its answer reflects the disk at the time of the call.
 */
#include "files/dos_error.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <ostream>

#include "files/path_folder.h"

namespace quolvarn {
namespace {

// Links are followed, and a path that cannot be examined counts as no directory.
bool IsDirectory(const std::string& path) {
  struct stat st;
  return fstatat(AT_FDCWD, path.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, DosError error) {
  return out << "DOS error " << DosNumber(error);
}

DosError DosErrorFromErrno(int error_number, const std::string& path) {
  switch (error_number) {
    case 0:
      return dos::kOk;
    case EINTR:
      return dos::kBreak;
    case ENOENT:
      // ENOENT does not say which part of the path is missing: 2 if the folder is there, else 3.
      return IsDirectory(FolderOf(path)) ? dos::kFileNotFound
                                         : dos::kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return dos::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
      return dos::kAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return dos::kDiskFull;
    case EROFS:
      return dos::kWriteProtected;
    case ENXIO:
    case ENODEV:
      return dos::kDriveNotReady;
    default:
      return dos::kGeneralFailure;
  }
}

}  // namespace quolvarn
