// Files the DOS way: every operation returns a DosError (kOk means success)
// and never throws; the caller turns a failure into the failure stop. Text
// files pass CP437 bytes unchanged with CR LF line ends. A file opened for
// writing changes only when it is closed complete: a temporary file beside it
// replaces it, or where that cannot be, the new text is kept in memory and
// written over it under a lock; a device is written through. Every name is
// taken the way a board copied from DOS writes it: folders and file found in
// any capitalisation, backslashes as separators (see path_resolver.h); an
// existing file is replaced under the name it has.
#ifndef QUOLVARN_FILES_FILES_H_
#define QUOLVARN_FILES_FILES_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/dos_error.h"
#include "files/file_target.h"

namespace quolvarn {

// Which file a name is, whatever its name: a device and an inode.
struct FileId {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileId&) const = default;
};

class TextFile {
 public:
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  // An unfinished write is abandoned: the target keeps its old content.
  ~TextFile();

  // Opens an existing file read-only. A directory is refused with 5.
  [[nodiscard]] DosError OpenRead(const std::string& name);
  // Opens `name` for writing, empty; the error numbers are those of
  // creating it in place. The target changes only at Close. A name that
  // is a link is written where the link points (in a sticky folder that
  // everybody may write to, only through a link of this user or of the
  // folder's owner, else 5). A device, FIFO or socket is written through.
  // A target that is `never` (the caller log) is refused with 5.
  [[nodiscard]] DosError Create(const std::string& name,
                                std::optional<FileId> never = std::nullopt);
  [[nodiscard]] DosError Write(std::string_view bytes);
  [[nodiscard]] DosError WriteLine(
      std::string_view bytes = {});  // bytes, then CR LF
  // The next byte, or -1 at the end of the file.
  [[nodiscard]] DosError ReadByte(int& byte) {
    if (buffer_next_ < buffer_used_ && mode_ == Mode::kRead) {
      byte = static_cast<unsigned char>(buffer_[buffer_next_++]);
      return dos::kOk;
    }
    return ReadByteSlow(byte);
  }
  [[nodiscard]] DosError PeekByte(int& byte) {
    if (buffer_next_ < buffer_used_ && mode_ == Mode::kRead) {
      byte = static_cast<unsigned char>(buffer_[buffer_next_]);
      return dos::kOk;
    }
    return PeekByteSlow(byte);
  }
  // Finishes the file: for a written one, everything reaches the disk and
  // the target gets it whole. Waits for a run writing the same file in
  // place to finish first.
  [[nodiscard]] DosError Close();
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

  DosError Fail(int error_number);
  DosError RefuseUntrustedLink();
  DosError RefuseNever();
  void ResetForOpen(const std::string& name);
  // The steps of Create; those that meet the system give its errno.
  [[nodiscard]] int ProbeInPlace(Descriptor& probe, struct stat& st);
  [[nodiscard]] int StartTemporary(const struct stat* old);
  [[nodiscard]] DosError StartInPlace(Descriptor probe);
  [[nodiscard]] int StartThrough();
  // The steps of Close for each output.
  [[nodiscard]] DosError FinishTemporary();
  [[nodiscard]] DosError FinishInPlace();
  [[nodiscard]] DosError FinishThrough();
  [[nodiscard]] DosError FlushBuffer();
  [[nodiscard]] DosError FillBuffer();
  [[nodiscard]] DosError ReadByteSlow(int& byte);
  [[nodiscard]] DosError PeekByteSlow(int& byte);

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

  [[nodiscard]] DosError Open(const std::string& name, int record_size);
  // Positions at record `index`; beyond the end is no failure by itself.
  [[nodiscard]] DosError Seek(int32_t index);
  // One whole record, or 100 when fewer bytes are there.
  [[nodiscard]] DosError Read(void* record);
  [[nodiscard]] DosError Close();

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
  DosError Fail(int error_number);

  int fd_ = -1;
  int record_size_ = 0;
  int64_t position_ = 0;
  std::string name_;
  std::vector<std::string> notices_;
  mutable std::string path_;  // "" until known
  int last_errno_ = 0;
  std::optional<FileId> id_;
};

}  // namespace quolvarn

#endif  // QUOLVARN_FILES_FILES_H_
