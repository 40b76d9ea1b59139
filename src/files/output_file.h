// How the text of a file being written reaches its target: through a
// temporary file renamed over it (the folder synced after), rewritten in
// place under a lock where other names share the file or the folder takes
// no new file, or written through to a device. Each step gives 0 or an
// errno; a refusal that is no errno's comes with what to tell.
#ifndef QUOLVARN_FILES_OUTPUT_FILE_H_
#define QUOLVARN_FILES_OUTPUT_FILE_H_

#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "files/descriptor.h"
#include "files/file_target.h"

namespace quolvarn {

// A file never to be written, whatever name leads to it, and what it is in
// the operator's words ("the caller log"), followed, when `named` is set,
// by the path that name leads to (looked up only for a refusal).
struct GuardedFile {
  FileId id;
  std::string what;
  std::string named = {};

  // `what`, and the path `named` leads to when it is set.
  std::string Told() const;
};

class FolderListings;

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // An unfinished file is abandoned: the target keeps its old content.
  ~OutputFile() { Abandon(); }

  // Starts a file for `name`, which stays as it is until Finish; a target
  // that is one of `guarded`, or that a link not to be followed leads to,
  // is refused with EACCES and refusal() says why.
  [[nodiscard]] int Begin(const std::string& name,
                          const std::vector<GuardedFile>& guarded);
  [[nodiscard]] int Append(const char* data, size_t size);
  // Gives the target the whole text, or leaves it as it was; `waiting` is
  // called when another run's lock has kept it waiting for a second.
  [[nodiscard]] int Finish(const std::function<void()>& waiting);
  // Drops an unfinished file, leaving the target as it was.
  void Abandon();

  bool active() const { return fd_.valid(); }
  // The target's path while it is known (after Begin, until the end), or,
  // when a folder on the way through a link is missing, where the link led.
  std::string Path() const;
  // Why the last Begin refused the target, for the operator; else "".
  const std::string& refusal() const { return refusal_; }
  // Stale temporary files are looked for in the run's one listing of each
  // folder; `listings` outlives this file.
  void UseListings(FolderListings* listings) { listings_ = listings; }

 private:
  enum class Way {
    kTemporary,  // a temporary file renamed over the target at Finish
    kInPlace,    // the text kept in memory, written over the target
    kThrough,    // a device, FIFO or socket, written as the text comes
  };

  int Unresolved(int error);
  int RefuseLink();
  int RefuseGuarded(const GuardedFile& guarded);
  // What a step gives when the target was replaced since it was looked at.
  static constexpr int kReplaced = -1;
  [[nodiscard]] int Attempt(const std::string& name,
                            const std::vector<GuardedFile>& guarded);
  int RefuseReplaced();
  [[nodiscard]] int CheckOtherNames(const struct stat& st);
  const GuardedFile* GuardOf(const struct stat& st,
                             const std::vector<GuardedFile>& guarded) const;
  [[nodiscard]] int Probe(Descriptor& probe, struct stat& st);
  void CleanFolderOnce();
  [[nodiscard]] int StartTemporary(const struct stat* old);
  void StartInPlace(Descriptor probe);
  [[nodiscard]] int StartThrough();
  [[nodiscard]] int FinishTemporary();
  [[nodiscard]] int FinishInPlace(const std::function<void()>& waiting);
  [[nodiscard]] int FinishThrough();
  void End();
  mode_t Umask();

  Way way_ = Way::kTemporary;
  Descriptor fd_;
  FileTarget target_;      // where the file goes, after links
  std::string temp_name_;  // in target_'s folder
  std::string in_memory_;  // Way::kInPlace: the whole new text
  std::string refusal_;
  std::string shown_path_;  // what a failure of Begin names, when set
  // The folders already rid of stale temporary files, so that each is
  // listed once however many files this object writes into it.
  std::vector<FileId> cleaned_folders_;
  FolderListings* listings_ = nullptr;
  // Whether End ran since the last attempt began (so that the file is as a
  // new one).
  bool ended_ = true;
  mode_t umask_ = 0;
  bool umask_known_ = false;
};

}  // namespace quolvarn

#endif  // QUOLVARN_FILES_OUTPUT_FILE_H_
