#include "viewer/output_destination.h"

#include <errno.h>
#include <unistd.h>

#include <cstring>

#include "base/break_flag.h"
#include "base/program_exit.h"
#include "text/quoting.h"

namespace quolvarn {
namespace {

// A wait that Ctrl-C, SIGTERM or SIGHUP cut short ends the program; the
// file being made is abandoned on the way out.
void EndOnBreak(int error) {
  if (error == EINTR && BreakRequested()) EndProgram(kBreakExitCode);
}

}  // namespace

void OutputDestination::FileSink::Put(std::string_view bytes) {
  if (error_ != 0) return;
  block_.append(bytes);
  if (block_.size() >= kBlockSize) Flush();
}

bool OutputDestination::FileSink::Flush() {
  if (error_ == 0 && !block_.empty()) {
    error_ = file_.Append(block_.data(), block_.size());
    EndOnBreak(error_);
  }
  block_.clear();
  return error_ == 0;
}

bool OutputDestination::Open(const std::string& name,
                             Diagnostics& diagnostics) {
  if (name.empty()) {
    standard_output_.emplace(STDOUT_FILENO);
    return true;
  }
  // Nothing is guarded: the files shown have been read whole by now, and
  // what -o names is the user's own choice.
  const int error = file_.Begin(name, {});
  path_ = file_.Path();
  if (path_.empty()) path_ = name;
  if (error != 0) {
    EndOnBreak(error);
    // What is missing is a folder on the way: the file itself may be.
    TellFailure(
        "create", error,
        error == ENOENT ? dos::kPathNotFound : DosErrorFromErrno(error, path_),
        diagnostics);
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
  int error = file_sink_->Flush() ? 0 : file_sink_->error();
  if (error == 0) {
    what = "finish";
    // Another run rewriting the same file in place holds it for now.
    error = file_.Finish([&] {
      diagnostics.Report("waiting for another run to finish writing " +
                         Quoted(path_));
    });
    EndOnBreak(error);
  }
  if (error == 0) return true;
  file_.Abandon();
  TellFailure(what, error, DosErrorFromErrno(error, path_), diagnostics);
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
void OutputDestination::TellFailure(const char* what, int error,
                                    DosError result,
                                    Diagnostics& diagnostics) const {
  // A refusal of the file layer's own is no errno's.
  const bool refused = !file_.refusal().empty();
  diagnostics.Report(CannotLine(std::string(what) + " the output file", path_,
                                refused ? 0 : error,
                                refused ? dos::kAccessDenied : result));
  if (refused) {
    diagnostics.Report(file_.refusal());
    return;
  }
  if (std::string remedy = WriteAccessRemedy(path_, error, "quolvarn-view");
      !remedy.empty()) {
    diagnostics.Report(remedy);
  }
}

}  // namespace quolvarn
