// The caller log's kind of file: read-only, fixed-size records read by
// index from a regular file, each operation giving a DosError and the file
// keeping its whole status. Records are read as they are asked for, so no
// size limit applies.
#ifndef QUOLVARN_FILES_RECORD_FILE_H_
#define QUOLVARN_FILES_RECORD_FILE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/descriptor.h"
#include "files/dos_error.h"
#include "files/file_status.h"

namespace quolvarn {

class FolderListings;

class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile() = default;

  // Opens `name` for reading, through links under the rule of
  // MayFollowLink (else 5); a name holding a NUL is refused with 3. Only a
  // regular file is read (/dev/null aside, which holds no record): a device
  // or FIFO is refused with 5 at once, the notices telling what to do.
  [[nodiscard]] DosError Open(const std::string& name, int record_size);
  // Opens again the file the last Open found, by the name it found, with
  // no new look for other capitalisations (and so no new notices).
  [[nodiscard]] DosError Reopen(int record_size);
  // Positions at record `index`; beyond the end is no failure by itself.
  // The byte position is computed in 32 bits, as the host's tools do.
  [[nodiscard]] DosError Seek(int32_t index);
  // Seek with the position in 64 bits, for a reader of every record of a
  // file of any size (a log listed whole).
  [[nodiscard]] DosError SeekFar(int64_t index);
  // One whole record, or 100 when fewer bytes are there.
  [[nodiscard]] DosError Read(void* record);
  [[nodiscard]] DosError Close();

  bool is_open() const { return fd_.valid(); }
  // A descriptor of its own for the file open now, which keeps that file,
  // and with it its identity, while it is held, whatever becomes of its
  // name; none when no file is open.
  [[nodiscard]] Descriptor Duplicate() const;
  // As for TextFile: the name as resolved and its notices, and the run's
  // listings.
  const std::string& name() const { return name_; }
  const std::vector<std::string>& notices() const { return status_.notices; }
  void UseListings(FolderListings& listings) { listings_ = &listings; }
  // The file last opened, also after Close: no bulletin may be written
  // over it.
  std::optional<FileId> id() const { return id_; }
  // As for TextFile: the status of the last failure, its errno and the
  // file as found.
  const FileStatus& status() const;
  int last_errno() const { return status_.system_error; }
  const std::string& path() const { return status().path; }

 private:
  DosError Fail(int error_number);
  DosError Failed(FileStatus status);
  void StartOver();
  DosError OpenFound(int record_size);
  ssize_t ReadAt(char* into, size_t size, off_t at);

  Descriptor fd_;
  off_t offset_ = -1;  // where a regular file's descriptor stands
  // A regular file's bytes from ahead_start_ on, read ahead of the records.
  int64_t ahead_start_ = 0;
  size_t ahead_size_ = 0;
  char ahead_[4096];
  int record_size_ = 0;
  int64_t position_ = 0;
  std::string name_;
  FolderListings* listings_ = nullptr;
  // The last failure; its path "" until known.
  mutable FileStatus status_;
  std::optional<FileId> id_;
};

}  // namespace quolvarn

#endif  // QUOLVARN_FILES_RECORD_FILE_H_
