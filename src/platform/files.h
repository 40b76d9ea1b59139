// Files the DOS way: every operation returns a DOS error number (0 means
// success) and never throws; CheckIo right after it turns a failure into
// the failure stop. Text files pass CP437 bytes unchanged with CR LF line
// ends. A file opened for writing goes to a temporary file beside its
// target and replaces the target only when it is closed complete, so a
// stop never leaves a half-written file nor destroys the previous one.
// Every name is taken the way a board copied from DOS writes it: folders
// and file found in any capitalisation, backslashes as separators (see
// path_resolver.h); an existing file is replaced under the name it has.
#ifndef QUOLVARN_PLATFORM_FILES_H_
#define QUOLVARN_PLATFORM_FILES_H_

#include <cstddef>
#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

namespace quolvarn {

namespace dos {
inline constexpr int kOk = 0;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kReadShort = 100;
inline constexpr int kDiskFull = 101;
inline constexpr int kFileNotAssigned = 102;
inline constexpr int kFileNotOpen = 103;
inline constexpr int kNotOpenForInput = 104;
inline constexpr int kNotOpenForOutput = 105;
inline constexpr int kInvalidNumber = 106;
inline constexpr int kWriteProtected = 150;
inline constexpr int kDriveNotReady = 152;
inline constexpr int kGeneralFailure = 162;
}  // namespace dos

// The DOS number for an errno value met while working on `path` (ENOENT is
// 3 rather than 2 when a directory on the way to `path` is missing).
[[nodiscard]] int DosErrorFromErrno(int error, const std::string& path);

class TextFile {
 public:
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  // An unfinished write is abandoned: the target keeps its old content.
  ~TextFile();

  // Opens an existing file read-only. A directory is refused with 5.
  [[nodiscard]] int OpenRead(const std::string& name);
  // Opens `name` for writing, empty. The target changes only at Close.
  [[nodiscard]] int Create(const std::string& name);
  [[nodiscard]] int Write(std::string_view bytes);
  [[nodiscard]] int WriteLine(
      std::string_view bytes = {});  // bytes, then CR LF
  // The next byte, or -1 at the end of the file.
  [[nodiscard]] int ReadByte(int& byte) {
    if (buffer_next_ < buffer_used_ && mode_ == Mode::kRead) {
      byte = static_cast<unsigned char>(buffer_[buffer_next_++]);
      return 0;
    }
    return ReadByteSlow(byte);
  }
  [[nodiscard]] int PeekByte(int& byte) {
    if (buffer_next_ < buffer_used_ && mode_ == Mode::kRead) {
      byte = static_cast<unsigned char>(buffer_[buffer_next_]);
      return 0;
    }
    return PeekByteSlow(byte);
  }
  // Finishes the file: for a written one, everything reaches the disk and
  // the temporary file replaces the target.
  [[nodiscard]] int Close();
  // Drops an unfinished write, leaving the target as it was.
  void Abandon();

  bool is_open() const { return fd_ >= 0; }
  // The name as resolved, and what finding it told the operator
  // (competing capitalisations, a folder that may not be read, a missing
  // DOS drive), one fact each.
  const std::string& name() const { return name_; }
  const std::vector<std::string>& notices() const { return notices_; }
  // What the system said at the last failure (0 when the last DOS number
  // was not an errno's), and the file as the system found it: after links,
  // the one opened or created, else `name` as far as it resolves.
  int last_errno() const { return last_errno_; }
  const std::string& path() const { return path_; }

 private:
  int Fail(int error);
  int FlushBuffer();
  int FillBuffer();
  int ReadByteSlow(int& byte);
  int PeekByteSlow(int& byte);

  enum class Mode { kClosed, kRead, kWrite };
  Mode mode_ = Mode::kClosed;
  int fd_ = -1;
  std::string name_;
  std::vector<std::string> notices_;
  std::string path_;
  int last_errno_ = 0;
  std::string target_name_;  // name_, or the file a link named name_ points to
  std::string temp_name_;
  char buffer_[4096];
  size_t buffer_used_ = 0;  // write: bytes waiting; read: bytes held
  size_t buffer_next_ = 0;  // read: next byte to hand out
  bool at_end_ = false;
};

// A read-only file of fixed-size records.
class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();

  [[nodiscard]] int Open(const std::string& name, int record_size);
  // Positions at record `index`; beyond the end is no failure by itself.
  [[nodiscard]] int Seek(int32_t index);
  // One whole record, or 100 when fewer bytes are there.
  [[nodiscard]] int Read(void* record);
  [[nodiscard]] int Close();

  bool is_open() const { return fd_ >= 0; }
  // As for TextFile: the name as resolved and its notices, the errno of the
  // last failure and the file as found.
  const std::string& name() const { return name_; }
  const std::vector<std::string>& notices() const { return notices_; }
  int last_errno() const { return last_errno_; }
  const std::string& path() const { return path_; }

 private:
  int Fail(int error);

  int fd_ = -1;
  int record_size_ = 0;
  int64_t position_ = 0;
  std::string name_;
  std::vector<std::string> notices_;
  std::string path_;
  int last_errno_ = 0;
};

// The failure stop's line: "Runtime error NNN at SSSS:OOOO." and CR LF, the
// location fixed by the call site.
std::string RuntimeErrorMessage(int error, const char* file, int line);

// Turns a non-zero DOS error number into the failure stop (a ProgramExit
// carrying the message and the number as exit code).
void CheckIo(int result,
             std::source_location site = std::source_location::current());

}  // namespace quolvarn

#endif  // QUOLVARN_PLATFORM_FILES_H_
