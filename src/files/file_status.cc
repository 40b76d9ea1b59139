#include "files/file_status.h"

namespace quolvarn {

FileStatus SystemFailure(int error_number, std::string path) {
  FileStatus status;
  status.error = DosErrorFromErrno(error_number, path);
  status.system_error = error_number;
  status.path = std::move(path);
  return status;
}

FileStatus Refusal(std::string path, std::string why) {
  FileStatus status;
  status.error = dos::kAccessDenied;
  status.path = std::move(path);
  status.notices.push_back(std::move(why));
  return status;
}

}  // namespace quolvarn
