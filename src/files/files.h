// Files the DOS way: every operation returns a DOS error number (0 means
// success) and never throws; CheckIo right after it turns a failure into
// the failure stop. Text files pass CP437 bytes unchanged with CR LF line
// ends. A file opened for writing changes only when it is closed complete:
// a temporary file beside it replaces it, or where that cannot be, the new
// text is kept in memory and written over it under a lock; a device is
// written through. Every name is taken the way a board copied from DOS
// writes it: folders and file found in any capitalisation, backslashes as
// separators (see path_resolver.h); an existing file is replaced under the
// name it has.
#ifndef QUOLVARN_FILES_FILES_H_
#define QUOLVARN_FILES_FILES_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

#include "files/file_target.h"

namespace quolvarn {

class Console;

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
// No DOS number: what an operation gives when Ctrl-Break (SIGINT, SIGTERM,
// SIGHUP) ended its wait on outside input. CheckIo ends the run with it as
// the exit code, as the console's Ctrl-Break does.
inline constexpr int kBreak = 255;
}  // namespace dos

// Which file a name is, whatever its name: a device and an inode.
struct FileId {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileId&) const = default;
};

// The DOS number for an errno value met while working on `path` (ENOENT is
// 3 rather than 2 when a directory on the way to `path` is missing; EINTR,
// which only ever reaches here when Ctrl-Break ended a wait, is kBreak).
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
  // Opens `name` for writing, empty; the error numbers are those of
  // creating it in place. The target changes only at Close. A name that
  // is a link is written where the link points (in a sticky folder that
  // everybody may write to, only through a link of this user or of the
  // folder's owner, else 5). A device, FIFO or socket is written through.
  // A target that is `never` (the caller log) is refused with 5.
  [[nodiscard]] int Create(const std::string& name,
                           std::optional<FileId> never = std::nullopt);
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
  // the target gets it whole. Waits for a run writing the same file in
  // place to finish first.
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
  // the one opened or created, else `name` as far as it resolves. The path
  // is kept at each failure; otherwise it is looked up when asked.
  int last_errno() const { return last_errno_; }
  const std::string& path() const;

 private:
  std::string CurrentPath() const;
  // How a written file reaches its target.
  enum class Output {
    kTemporary,  // a temporary file renamed over the target at Close
    kInPlace,    // the text kept in memory, written over the target at Close
    kThrough,    // a device, FIFO or socket, written as the text comes
  };

  int Fail(int error);
  int RefuseUntrustedLink();
  int RefuseNever();
  void ResetForOpen(const std::string& name);
  // The steps of Create.
  [[nodiscard]] int ProbeInPlace(Descriptor& probe, struct stat& st);
  [[nodiscard]] int StartTemporary(const struct stat* old);
  [[nodiscard]] int StartInPlace(Descriptor probe);
  [[nodiscard]] int StartThrough();
  // The steps of Close for each output.
  [[nodiscard]] int FinishTemporary();
  [[nodiscard]] int FinishInPlace();
  [[nodiscard]] int FinishThrough();
  [[nodiscard]] int FlushBuffer();
  [[nodiscard]] int FillBuffer();
  [[nodiscard]] int ReadByteSlow(int& byte);
  [[nodiscard]] int PeekByteSlow(int& byte);

  enum class Mode { kClosed, kRead, kWrite };
  Mode mode_ = Mode::kClosed;
  Output output_ = Output::kTemporary;
  int fd_ = -1;
  std::string name_;
  std::vector<std::string> notices_;
  mutable std::string path_;  // "" until known
  int last_errno_ = 0;
  WriteTarget target_;     // where a written file goes, after links
  std::string temp_name_;  // in target_'s folder
  std::string in_memory_;  // Output::kInPlace: the whole new text
  // The folders already rid of stale temporary files, so that each is
  // listed once however many files this object writes into it.
  std::vector<FileId> cleaned_folders_;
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
  // As for TextFile: the name as resolved and its notices.
  const std::string& name() const { return name_; }
  const std::vector<std::string>& notices() const { return notices_; }
  // The file last opened, also after Close: no bulletin may be written
  // over it.
  std::optional<FileId> id() const { return id_; }
  // As for TextFile: the errno of the last failure and the file as found.
  int last_errno() const { return last_errno_; }
  const std::string& path() const;

 private:
  int Fail(int error);

  int fd_ = -1;
  int record_size_ = 0;
  int64_t position_ = 0;
  std::string name_;
  std::vector<std::string> notices_;
  mutable std::string path_;  // "" until known
  int last_errno_ = 0;
  std::optional<FileId> id_;
};

// Where a check stands in the source: std::source_location, or where the
// library lacks it (clang before 15 with libstdc++) the same two answers
// from the compiler.
#if defined(__cpp_lib_source_location)
using SourceSite = std::source_location;
#else
class SourceSite {
 public:
  static constexpr SourceSite current(const char* file = __builtin_FILE(),
                                      unsigned line = __builtin_LINE()) {
    SourceSite site;
    site.file_ = file;
    site.line_ = line;
    return site;
  }
  constexpr const char* file_name() const { return file_; }
  constexpr unsigned line() const { return line_; }

 private:
  const char* file_ = "";
  unsigned line_ = 0;
};
#endif

// The failure stop's line: "Runtime error NNN at SSSS:OOOO." and CR LF, the
// location fixed by the call site.
std::string RuntimeErrorMessage(int error, const char* file, int line);

// The failure stop for a non-zero DOS error number: a ProgramExit carrying
// the message and the number as exit code. With a console, a wait that
// Ctrl-Break ended goes out the console's way ("^C", a line end, 255).
[[noreturn]] void StopForIo(int result, SourceSite site);
[[noreturn]] void StopForIo(int result, Console& console, SourceSite site);

// Turns a non-zero DOS error number into the failure stop.
inline void CheckIo(int result, SourceSite site = SourceSite::current()) {
  if (result != 0) [[unlikely]] {
    StopForIo(result, site);
  }
}
// CheckIo for an operation that can wait on outside input: when Ctrl-Break
// ended the wait, the console ends the run.
inline void CheckIo(int result, Console& console,
                    SourceSite site = SourceSite::current()) {
  if (result != 0) [[unlikely]] {
    StopForIo(result, console, site);
  }
}

}  // namespace quolvarn

#endif  // QUOLVARN_FILES_FILES_H_
