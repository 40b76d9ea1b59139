// How the text of a file being written reaches its target: through a
// temporary file renamed over it (the folder synced after), rewritten in
// place under a lock where other names share the file or the folder takes
// no new file, or written through to a device. Each step gives its status
// (files/file_status.h): a refusal of the file layer's own says why there.
#ifndef QUOLVARN_FILES_OUTPUT_FILE_H_
#define QUOLVARN_FILES_OUTPUT_FILE_H_

#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/descriptor.h"
#include "files/file_status.h"
#include "files/file_target.h"

namespace quolvarn {

// A file never to be written, whatever name leads to it, and what it is in
// the operator's words ("the caller log"), followed, when `named` is set,
// by the path that name leads to (looked up only for a refusal). Nor is
// any name of the folder written in that differs from one of the file's
// names there only in capitals, existing or not yet made: a later run that
// looks for the file in any capitalisation could take it instead. With no
// `id`, `any_capitals` is guarded that way in every folder, whether a file
// of that name is there or not.
struct GuardedFile {
  std::optional<FileId> id;
  std::string what;
  std::string named = {};
  std::string any_capitals = {};

  // `what`, and the path `named` leads to when it is set.
  std::string Told() const;
};

class FolderListings;

// Why `target` (found by ResolveTarget, made or not yet) may not be
// written as one of `guarded`, for the operator; "" when it may. Names of
// its folder are looked at in `listings` when given.
std::string RefusalOfGuarded(const FileTarget& target,
                             const std::vector<GuardedFile>& guarded,
                             FolderListings* listings);

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // An unfinished file is abandoned: the target keeps its old content.
  ~OutputFile() { Abandon(); }

  // Starts a file for `name`, which stays as it is until Finish; a target
  // that is one of `guarded`, or that a link not to be followed leads to,
  // is refused with 5 and the status's notice says why. A FIFO that no
  // program reads for a second is not waited for longer (152).
  [[nodiscard]] FileStatus Begin(const std::string& name,
                                 const std::vector<GuardedFile>& guarded);
  [[nodiscard]] FileStatus Append(const char* data, size_t size);
  // Gives the target the whole text, or leaves it as it was; `waiting` is
  // called when another run's lock has kept it waiting for a second.
  [[nodiscard]] FileStatus Finish(const std::function<void()>& waiting);
  // Drops an unfinished file, leaving the target as it was.
  void Abandon();

  bool active() const { return fd_.valid(); }
  // The target's path while it is known (after Begin, until the end), or,
  // when a folder on the way through a link is missing, where the link led.
  std::string Path() const;
  // Stale temporary files are looked for in the run's one listing of each
  // folder; `listings` outlives this file.
  void UseListings(FolderListings* listings) { listings_ = listings; }

 private:
  enum class Way {
    kTemporary,  // a temporary file renamed over the target at Finish
    kInPlace,    // the text kept in memory, written over the target
    kThrough,    // a device, FIFO or socket, written as the text comes
  };

  // What a step of Begin comes to: started, failed with an errno, refused
  // (the status says why), or the target replaced since it was looked at,
  // so that it is looked at anew.
  struct Step {
    enum class Kind { kStarted, kFailed, kRefused, kReplaced };
    Kind kind = Kind::kStarted;
    int error = 0;         // kFailed: the errno
    std::string why = {};  // kRefused
    RefusalKind refusal = RefusalKind::kNone;
  };
  static Step Started() { return {}; }
  static Step Failed(int error) { return {Step::Kind::kFailed, error}; }
  static Step Refused(std::string why,
                      RefusalKind refusal = RefusalKind::kFile) {
    return {Step::Kind::kRefused, 0, std::move(why), refusal};
  }
  static Step Replaced() { return {Step::Kind::kReplaced}; }

  [[nodiscard]] Step Attempt(const std::string& name,
                             const std::vector<GuardedFile>& guarded);
  FileStatus StatusOf(const Step& step) const;
  FileStatus SystemStatus(int error) const;
  Step Unresolved(int error);
  Step RefuseLink();
  [[nodiscard]] Step CheckOtherNames(const struct stat& st);
  [[nodiscard]] Step Probe(Descriptor& probe, struct stat& st);
  void CleanFolderOnce();
  [[nodiscard]] Step StartTemporary(const struct stat* old);
  void StartInPlace(Descriptor probe);
  [[nodiscard]] Step StartThrough();
  [[nodiscard]] int FinishTemporary();
  [[nodiscard]] int FinishInPlace(const std::function<void()>& waiting);
  [[nodiscard]] int FinishThrough();
  void End();
  mode_t Umask();

  Way way_ = Way::kTemporary;
  Descriptor fd_;
  FileTarget target_;       // where the file goes, after links
  std::string temp_name_;   // in target_'s folder
  std::string in_memory_;   // Way::kInPlace: the whole new text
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
