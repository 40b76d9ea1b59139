#include "viewer/output_destination.h"

#include <errno.h>
#include <unistd.h>

#include <cstring>
#include <utility>
#include <vector>

#include "base/break_flag.h"
#include "base/program_exit.h"
#include "callers/caller_log.h"
#include "config/settings.h"
#include "files/descriptor.h"
#include "files/path_folder.h"
#include "files/path_resolver.h"
#include "report/failure_stop.h"
#include "text/quoting.h"
#include "viewer/board_files.h"

namespace quolvarn {
namespace {

// A wait that Ctrl-C, SIGTERM or SIGHUP cut short ends the program; the
// file being made is abandoned on the way out.
void EndOnBreak(const FileStatus& status) {
  if (status.error == dos::kBreak) EndProgram(kBreakExitCode);
}

}  // namespace

void OutputDestination::FileSink::Put(std::string_view bytes) {
  if (!status_.ok()) return;
  block_.append(bytes);
  if (block_.size() >= kBlockSize) Flush();
}

bool OutputDestination::FileSink::Flush() {
  if (status_.ok() && !block_.empty()) {
    status_ = file_.Append(block_.data(), block_.size());
    EndOnBreak(status_);
  }
  block_.clear();
  return status_.ok();
}

bool OutputDestination::Open(const std::string& name, Diagnostics& diagnostics,
                             std::span<const std::string> shown) {
  if (name.empty()) {
    standard_output_.emplace(STDOUT_FILENO);
    return true;
  }
  // A page or a picture written over the board's own files would break the
  // next run: they are refused under any name, as quolvarn refuses them.
  std::vector<GuardedFile> guarded = {
      {std::nullopt, "the settings file", {}, kConfigFileName},
      {std::nullopt, "the caller log", {}, std::string(kCallerLogName)},
  };
  // The same two files as they stand beside the output, by what they are:
  // another name (a hard link) for one of them is refused too.
  for (const auto& [what, board_name] :
       {std::pair{"the settings file", std::string_view(kConfigFileName)},
        std::pair{"the caller log", std::string_view(kCallerLogName)}}) {
    std::vector<std::string> notices;
    const std::string found = ResolveBoardPath(
        FolderOf(name) + "/" + std::string(board_name), notices);
    if (const std::optional<FileId> id = IdOfPath(found)) {
      guarded.push_back({*id, what, found});
    }
  }
  // The board in the current folder: its settings and the caller log
  // they name, wherever that is.
  std::vector<std::string> notices;
  std::vector<std::pair<const char*, std::string>> board_files = {
      {"the settings file", ResolveBoardPath(kConfigFileName, notices)}};
  if (std::optional<std::string> log = BoardCallerLog()) {
    board_files.emplace_back("the caller log", std::move(*log));
  }
  for (const auto& [what, found] : board_files) {
    if (const std::optional<FileId> id = IdOfPath(found)) {
      guarded.push_back({*id, what, found});
    }
  }
  for (const std::string& file : shown) {
    if (file == "-") continue;
    if (const std::optional<FileId> id = IdOfPath(file)) {
      guarded.push_back({*id, "a file being shown"});
    }
  }
  const FileStatus begun = file_.Begin(name, guarded);
  path_ = file_.Path();
  if (path_.empty()) path_ = name;
  if (!begun.ok()) {
    EndOnBreak(begun);
    TellFailure("create", begun, diagnostics);
    return false;
  }
  file_sink_.emplace(file_);
  return true;
}

OutputSink& OutputDestination::sink() {
  if (file_sink_) return *file_sink_;
  if (!standard_output_) standard_output_.emplace(STDOUT_FILENO);
  return *standard_output_;
}

bool OutputDestination::Finish(Diagnostics& diagnostics) {
  if (!file_sink_) {
    if (!standard_output_ || standard_output_->Flush()) return true;
    diagnostics.Report("standard output: " +
                       std::string(std::strerror(standard_output_->error())));
    return false;
  }
  const char* what = "write";
  FileStatus status = file_sink_->Flush() ? FileStatus() : file_sink_->status();
  if (status.ok()) {
    what = "finish";
    // Another run rewriting the same file in place holds it for now.
    status = file_.Finish([&] {
      diagnostics.Report("waiting for another run to finish writing " +
                         Quoted(path_));
    });
    EndOnBreak(status);
  }
  if (status.ok()) return true;
  file_.Abandon();
  TellFailure(what, status, diagnostics);
  return false;
}

void OutputDestination::Abandon() {
  if (!file_sink_) return;
  file_sink_.reset();
  file_.Abandon();
}

// As quolvarn tells a failed bulletin: what failed on which file and why,
// what the file layer found (a link that may not be followed), and who may
// not write where.
void OutputDestination::TellFailure(const char* verb, const FileStatus& status,
                                    Diagnostics& diagnostics) {
  for (const std::string& line : FileFailureReport(
           Writing(verb, "the output file"), status, {}, "quolvarn-view")) {
    diagnostics.Report(line);
  }
}

}  // namespace quolvarn
