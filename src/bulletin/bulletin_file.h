// A bulletin made as a run makes it: its file, written through the file
// layer, which changes the target only when the bulletin is complete.
#ifndef QUOLVARN_BULLETIN_BULLETIN_FILE_H_
#define QUOLVARN_BULLETIN_BULLETIN_FILE_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/bulletin_sink.h"
#include "files/files.h"

namespace quolvarn {

class BulletinFile final : public BulletinSink {
 public:
  BulletinFile() = default;
  BulletinFile(const BulletinFile&) = delete;
  BulletinFile& operator=(const BulletinFile&) = delete;

  // As TextFile's own.
  DosError Create(const std::string& name) override {
    return file_.Create(name);
  }
  void NeverWrite(FileId id, std::string what, std::string named) override {
    file_.NeverWrite(id, std::move(what), std::move(named));
  }
  void UseListings(FolderListings& listings) override {
    file_.UseListings(listings);
  }
  DosError Write(std::string_view bytes) override { return file_.Write(bytes); }
  DosError WriteLine(std::string_view bytes) override {
    return file_.WriteLine(bytes);
  }
  DosError Close() override { return file_.Close(); }
  // Where to tell that Close waits for another run writing the same file.
  void TellWaits(std::function<void(const std::string&)> tell) {
    file_.TellWaits(std::move(tell));
  }
  // Drops an unfinished bulletin, leaving its file as it was (as going
  // does).
  void Abandon() { file_.Abandon(); }

  const std::string& name() const override { return file_.name(); }
  const std::vector<std::string>& notices() const override {
    return file_.notices();
  }
  FileStatus status() const override { return file_.status(); }

 private:
  TextFile file_;
};

}  // namespace quolvarn

#endif  // QUOLVARN_BULLETIN_BULLETIN_FILE_H_
