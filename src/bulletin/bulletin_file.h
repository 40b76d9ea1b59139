// Where a bulletin goes and how it is named to the operator: its file, made
// through the file layer as a run makes it, or a text in memory for a
// preview, which writes nothing and finds the same name, with the same
// refusals, as the run would. The writer, the header styles and the
// RIPscrip preamble write through it.
#ifndef QUOLVARN_BULLETIN_BULLETIN_FILE_H_
#define QUOLVARN_BULLETIN_BULLETIN_FILE_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/files.h"
#include "files/output_file.h"
#include "files/path_resolver.h"
#include "report/failure_stop.h"

namespace quolvarn {

// One bulletin made in memory: its name as found, and its bytes.
struct MadeBulletin {
  std::string name;
  std::string text;
};

class BulletinFile {
 public:
  // Bulletins go to their files.
  BulletinFile() = default;
  // Bulletins go to the end of `made`, one entry each, and no file is
  // made, changed or removed.
  explicit BulletinFile(std::vector<MadeBulletin>* made) : made_(made) {}
  BulletinFile(const BulletinFile&) = delete;
  BulletinFile& operator=(const BulletinFile&) = delete;

  // As TextFile::Create, Write, WriteLine and Close. In memory, Create
  // gives the refusals that can be told without writing: a name no file
  // can have, a folder on the way missing (3), a folder, the caller log or
  // a file given to NeverWrite in the bulletin's place, a file or folder
  // this user may not write, a link not followed (5).
  [[nodiscard]] DosError Create(const std::string& name,
                                std::optional<FileId> never = std::nullopt);
  // As TextFile::NeverWrite and TellWaits (in memory nothing waits).
  void NeverWrite(FileId id, std::string what, std::string named = {});
  void TellWaits(std::function<void(const std::string&)> tell);
  // As TextFile::UseListings: names found with one listing of each folder;
  // `listings` outlives this file.
  void UseListings(FolderListings& listings);
  // The file's writes are called straight: a bulletin is many of them.
  [[nodiscard]] DosError Write(std::string_view bytes) {
    return made_ == nullptr ? file_.Write(bytes) : Append(bytes, false);
  }
  [[nodiscard]] DosError WriteLine(std::string_view bytes = {}) {
    return made_ == nullptr ? file_.WriteLine(bytes) : Append(bytes, true);
  }
  [[nodiscard]] DosError Close();
  // Drops an unfinished bulletin, leaving its file as it was.
  void Abandon();

  const std::string& name() const;
  const std::vector<std::string>& notices() const;
  int last_errno() const;
  const std::string& path() const;
  // The status of the last failure, as TextFile::status().
  FileStatus status() const;

 private:
  DosError CreateInMemory(const std::string& name, std::optional<FileId> never);
  DosError FailInMemory(int error_number);
  // In memory: `bytes`, then CR LF when `line`.
  DosError Append(std::string_view bytes, bool line);

  TextFile file_;
  std::vector<MadeBulletin>* made_ = nullptr;
  // In memory: the bulletin being made, and what naming it told.
  std::string name_;
  std::string path_;
  std::vector<std::string> notices_;
  int last_errno_ = 0;
  DosError failed_ = DosError::kOk;  // in memory: the last failure
  bool making_ = false;              // a bulletin in memory not closed yet
  std::vector<GuardedFile> never_;
  FolderListings* listings_ = nullptr;
};

// "the .ASC bulletin", "the .RIP bulletin", else "the bulletin".
std::string_view BulletinObject(const BulletinFile& bulletin);

// Writing `verb` ("create", "write", "finish") the bulletin.
inline FileTask BulletinTask(std::string_view verb,
                             const BulletinFile& bulletin) {
  return Writing(verb, BulletinObject(bulletin));
}

}  // namespace quolvarn

#endif  // QUOLVARN_BULLETIN_BULLETIN_FILE_H_
