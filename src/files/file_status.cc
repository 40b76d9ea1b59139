/*
 * Builds the failing statuses, from an errno or a refusal, and picks the name messages show.
 */
#include "files/file_status.h"

#include "text/quoting.h"

namespace quolvarn {

FileStatus SystemFailure(int error_number, std::string path) {
  FileStatus status;
  // Must come before the move below, which empties `path`.
  status.error = DosErrorFromErrno(error_number, path);
  status.system_error = error_number;
  status.path = std::move(path);
  return status;
}

std::string NameOf(const FileStatus& status) {
  return status.standard_input ? kStandardInputName : Quoted(status.path);
}

FileStatus Refusal(std::string path, std::string why, RefusalKind kind) {
  FileStatus status;
  // `system_error` keeps its default 0, so no errno stands behind this number.
  status.error = dos::kAccessDenied;
  status.refusal = kind;
  status.path = std::move(path);
  status.notices.push_back(std::move(why));
  return status;
}

}  // namespace quolvarn
