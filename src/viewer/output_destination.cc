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
  shown_name_ = Quoted(name);
  // Nothing is guarded: the files shown have been read whole by now, and
  // what -o names is the user's own choice.
  const int error = file_.Begin(name, {});
  if (error != 0) {
    EndOnBreak(error);
    TellFailure(error, diagnostics);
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
    TellFailure(standard_output_->error(), diagnostics);
    return false;
  }
  int error = file_sink_->Flush() ? 0 : file_sink_->error();
  if (error == 0) {
    // Another run rewriting the same file in place holds it for now.
    error = file_.Finish([&] {
      diagnostics.Report("waiting for another run to finish writing " +
                         Quoted(file_.Path()));
    });
    EndOnBreak(error);
  }
  if (error == 0) return true;
  file_.Abandon();
  TellFailure(error, diagnostics);
  return false;
}

void OutputDestination::TellFailure(int error, Diagnostics& diagnostics) const {
  if (!file_.refusal().empty()) {
    // Not the system's refusal but the file layer's (a link that may not
    // be followed): why comes on a line of its own.
    diagnostics.Report(shown_name_ + ": access denied");
    diagnostics.Report(file_.refusal());
    return;
  }
  diagnostics.Report(shown_name_ + ": " + std::strerror(error));
}

}  // namespace quolvarn
