// Text files the DOS way: CP437 bytes unchanged, CR LF line ends, every
// operation giving a DosError and the file keeping its whole status. A file
// opened for writing changes only when it is closed complete (see
// output_file.h); a name is taken the way a board copied from DOS writes
// it (see path_resolver.h) or as it stands. The programs' one way to read
// a whole file, ReadWholeFile, reads through it.
#ifndef QUOLVARN_FILES_TEXT_FILE_H_
#define QUOLVARN_FILES_TEXT_FILE_H_

#include <cstddef>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/descriptor.h"
#include "files/dos_error.h"
#include "files/file_status.h"
#include "files/output_file.h"

namespace quolvarn {

// No file the programs read whole comes near this: a bulletin is a few
// kilobytes, a list of callers or a caller log a few hundred lines, the
// settings twelve. The caller log is read by record and has no limit.
inline constexpr size_t kMaxReadBytes = 1024 * 1024;

// How a file to read is found and what it may be.
struct ReadRules {
  // The name as it stands: no other capitalisation looked for, "-" is
  // standard input, and the program's own open files (/dev/stdin,
  // /dev/fd/N) are opened as they are. Else the name is taken as a board
  // copied from DOS writes it.
  bool as_it_stands = false;
  // A regular file only (/dev/null aside, read as empty): a device or FIFO
  // is refused with 5, without waiting for it, and told what to do.
  bool regular_only = false;
  // Read by root, a file of root's only: a program that reads another
  // user's file of this kind becomes that user first (config/board_user),
  // so another user's file met here was put in place after that look, and
  // is refused with 5 rather than read with root's rights.
  bool roots_own_for_root = false;
};

class TextFile {
 public:
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  // An unfinished write is abandoned: the target keeps its old content.
  ~TextFile() = default;

  // Opens an existing file read-only, through links under the same rule
  // as Create (else 5). A directory is refused with 5. A FIFO waits for
  // its writer until Ctrl-Break, unless `rules` refuse it.
  [[nodiscard]] DosError OpenRead(const std::string& name,
                                  ReadRules rules = {});
  // Opens `name` for writing, empty; the error numbers are those of
  // creating it in place. The target changes only at Close. A name that
  // is a link is written where the link points, when the link may be
  // followed (see MayFollowLink; else 5). A device, FIFO or socket is
  // written through. A target that is `never` (the caller log) or one of
  // the files given to NeverWrite is refused with 5. A name holding a byte
  // no file name can hold (NUL) is refused with 3.
  [[nodiscard]] DosError Create(const std::string& name,
                                std::optional<FileId> never = std::nullopt);
  // A file that no Create of this object writes, whatever name leads to
  // it; `what` names it for the operator ("the settings file"), followed
  // by the path `named` leads to when that is given.
  void NeverWrite(FileId id, std::string what, std::string named = {});
  // Where to tell that Close waits for another run writing the same file.
  void TellWaits(std::function<void(const std::string&)> tell);
  [[nodiscard]] DosError Write(std::string_view bytes) {
    // What fits in the buffer goes in with one copy.
    if (mode_ == Mode::kWrite &&
        bytes.size() <= sizeof buffer_ - buffer_used_) {
      if (!bytes.empty()) {
        std::memcpy(buffer_ + buffer_used_, bytes.data(), bytes.size());
      }
      buffer_used_ += bytes.size();
      return dos::kOk;
    }
    return WriteSlow(bytes);
  }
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
  // The bytes from where the file stands to the end of what is read
  // ahead (reading on when nothing is), all taken; empty at the end. A
  // file read beyond kMaxReadBytes fails (101, the notice says why).
  [[nodiscard]] DosError ReadBuffered(std::string_view& bytes);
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

  bool is_open() const { return mode_ != Mode::kClosed; }
  // The name as resolved, and what finding it told the operator
  // (competing capitalisations, a folder that may not be read, a missing
  // DOS drive, a link not followed), one fact each.
  const std::string& name() const { return name_; }
  const std::vector<std::string>& notices() const { return status_.notices; }
  // Names are found, and stale temporary files looked for, in the run's
  // one listing of each folder (see path_resolver.h); `listings` outlives
  // this file.
  void UseListings(FolderListings& listings) {
    listings_ = &listings;
    output_.UseListings(&listings);
  }
  // The status of the last failure, whole: its DOS number, what the system
  // said (0 when the number was not an errno's), the file as the system
  // found it and the notices. Before any failure its path is looked up
  // when asked, as path() gives it.
  const FileStatus& status() const;
  int last_errno() const { return status_.system_error; }
  // The file as the system found it: after links, the one opened or
  // created, else `name` as far as it resolves.
  const std::string& path() const { return status().path; }

 private:
  enum class Mode { kClosed, kRead, kWrite };

  std::string CurrentPath() const;
  DosError Fail(int error_number);
  DosError Failed(DosError error);
  DosError Failed(FileStatus status);
  DosError RefuseName(const std::string& written);
  DosError Refuse(std::string path, std::string why);
  [[nodiscard]] DosError OpenAsItStands(const std::string& name);
  [[nodiscard]] DosError CheckKind(ReadRules rules, const struct stat& st);
  void ResetForOpen(const std::string& name);
  [[nodiscard]] DosError FlushBuffer();
  [[nodiscard]] DosError WriteSlow(std::string_view bytes);
  [[nodiscard]] DosError FinishWrite();
  [[nodiscard]] DosError FillBuffer();
  [[nodiscard]] DosError ReadByteSlow(int& byte);
  [[nodiscard]] DosError PeekByteSlow(int& byte);

  Mode mode_ = Mode::kClosed;
  Descriptor reading_;
  OutputFile output_;
  std::vector<GuardedFile> never_;
  std::function<void(const std::string&)> tell_waits_;
  std::string name_;
  bool standard_input_ = false;  // read: "-", standard input
  // The last failure; its path "" until known.
  mutable FileStatus status_;
  FolderListings* listings_ = nullptr;
  size_t read_ = 0;  // read: the bytes read so far
  char buffer_[4096];
  size_t buffer_used_ = 0;  // write: bytes waiting; read: bytes held
  size_t buffer_next_ = 0;  // read: next byte to hand out
  bool at_end_ = false;
};

// The one way the programs read a whole file: `name` opened by `rules`
// (by default as it stands, "-" standard input), read into `bytes` up to
// kMaxReadBytes; `bytes` is empty on failure. Ctrl-Break while it waits
// (a FIFO, a terminal) gives kBreak.
FileStatus ReadWholeFile(const std::string& name, std::string& bytes,
                         ReadRules rules = {.as_it_stands = true});

}  // namespace quolvarn

#endif  // QUOLVARN_FILES_TEXT_FILE_H_
