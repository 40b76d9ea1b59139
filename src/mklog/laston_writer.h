// make_laston's own writer of caller logs: records in the host's layout,
// every byte the program does not read zero, gathered in memory and put on
// disk through a temporary file beside the log that replaces it complete.
#ifndef QUOLVARN_MKLOG_LASTON_WRITER_H_
#define QUOLVARN_MKLOG_LASTON_WRITER_H_

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "callers/caller_log.h"
#include "files/files.h"

namespace quolvarn::tools {

class LastonWriter {
 public:
  // Adds one record behind the others. Each text must fit its field's room
  // (the caller checks); a longer one would be cut to it.
  void Add(std::string_view handle, std::string_view baud,
           std::string_view time, uint8_t is_new) {
    const size_t start = bytes_.size();
    bytes_.append(kCallerRecordSize, '\0');
    char* record = bytes_.data() + start;
    PutText(record, kHandleField, handle);
    PutText(record, kBaudField, baud);
    PutText(record, kTimeField, time);
    record[kIsNewOffset] = static_cast<char>(is_new);
  }

  size_t records() const { return bytes_.size() / kCallerRecordSize; }

  // Puts the records into `path`, which changes only when they are all on
  // disk. 0, or the DOS error number of what failed (3 for a missing
  // directory, 5 for a target that may not be written).
  [[nodiscard]] int WriteTo(const std::string& path) const {
    return DosNumber(Write(path));
  }

 private:
  [[nodiscard]] DosError Write(const std::string& path) const {
    // The errors are those of writing the file in place: an existing
    // target that may not be written is refused before anything is made.
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
      const int probe = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
      if (probe < 0) return DosErrorFromErrno(errno, path);
      close(probe);
    }
    const size_t slash = path.rfind('/');
    const std::string temp =
        path.substr(0, slash == std::string::npos ? 0 : slash + 1) +
        ".make_laston-" + std::to_string(static_cast<long>(getpid())) + "~";
    // The name is foreseeable, so whatever stands there (a file a killed
    // run left, or a link planted in a shared folder) goes first, and the
    // file is made anew, never through a link.
    unlink(temp.c_str());
    const int fd =
        open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
             0666);
    if (fd < 0) return DosErrorFromErrno(errno, path);
    DosError result = WriteAll(fd, temp);
    if (result == dos::kOk && fsync(fd) != 0 && errno != EINVAL) {
      result = DosErrorFromErrno(errno, path);
    }
    if (close(fd) != 0 && result == dos::kOk)
      result = DosErrorFromErrno(errno, path);
    if (result == dos::kOk && std::rename(temp.c_str(), path.c_str()) != 0) {
      result = DosErrorFromErrno(errno, path);
    }
    if (result != dos::kOk) unlink(temp.c_str());
    return result;
  }

  static void PutText(char* record, CallerTextField field,
                      std::string_view text) {
    const size_t length =
        std::min(text.size(), static_cast<size_t>(field.room));
    record[field.offset] = static_cast<char>(length);
    text.copy(record + field.offset + 1, length);
  }

  [[nodiscard]] DosError WriteAll(int fd, const std::string& temp) const {
    const char* data = bytes_.data();
    size_t left = bytes_.size();
    while (left > 0) {
      const ssize_t written = write(fd, data, left);
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) return DosErrorFromErrno(errno, temp);
      if (written == 0) return dos::kDiskFull;
      data += written;
      left -= static_cast<size_t>(written);
    }
    return dos::kOk;
  }

  std::string bytes_;
};

}  // namespace quolvarn::tools

#endif  // QUOLVARN_MKLOG_LASTON_WRITER_H_
