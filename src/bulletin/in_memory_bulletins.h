// The bulletins of a run made in memory, for the viewer's preview of the
// next run: each finds its name, with the same refusals, as the run's file
// would, and nothing is written, made or removed.
#ifndef QUOLVARN_BULLETIN_IN_MEMORY_BULLETINS_H_
#define QUOLVARN_BULLETIN_IN_MEMORY_BULLETINS_H_

#include <string>
#include <string_view>
#include <vector>

#include "bulletin/bulletin_sink.h"
#include "files/output_file.h"

namespace quolvarn {

// One bulletin made in memory: its name as found, and its bytes.
struct MadeBulletin {
  std::string name;
  std::string text;
};

class InMemoryBulletins final : public BulletinSink {
 public:
  InMemoryBulletins() = default;
  InMemoryBulletins(const InMemoryBulletins&) = delete;
  InMemoryBulletins& operator=(const InMemoryBulletins&) = delete;

  // Gives the refusals that can be told without writing: a name no file
  // can have, a folder on the way missing (3), a folder or a file given to
  // NeverWrite (the settings, the caller log) in the bulletin's place, a
  // file or folder this user may not write, a link not followed (5).
  DosError Create(const std::string& name) override;
  void NeverWrite(FileId id, std::string what, std::string named) override;
  void UseListings(FolderListings& listings) override { listings_ = &listings; }
  DosError Write(std::string_view bytes) override;
  DosError WriteLine(std::string_view bytes) override;
  DosError Close() override;

  const std::string& name() const override { return name_; }
  const std::vector<std::string>& notices() const override { return notices_; }
  FileStatus status() const override {
    return {failed_, last_errno_, path_, notices_};
  }

  // The bulletins closed so far, in the order they were made; an
  // unfinished one is not among them.
  std::vector<MadeBulletin>& made() { return made_; }

 private:
  DosError CreateInMemory(const std::string& name);
  DosError FailInMemory(int error_number);

  std::vector<MadeBulletin> made_;
  // The bulletin being made, and what naming it told.
  MadeBulletin making_;
  bool open_ = false;
  std::string name_;
  std::string path_;
  std::vector<std::string> notices_;
  int last_errno_ = 0;
  DosError failed_ = DosError::kOk;  // the last failure
  std::vector<GuardedFile> never_;
  FolderListings* listings_ = nullptr;
};

}  // namespace quolvarn

#endif  // QUOLVARN_BULLETIN_IN_MEMORY_BULLETINS_H_
