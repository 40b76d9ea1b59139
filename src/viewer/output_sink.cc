#include "viewer/output_sink.h"

#include <errno.h>
#include <unistd.h>

#include "base/break_flag.h"
#include "base/fd_io.h"
#include "base/program_exit.h"
#include "files/files.h"

namespace quolvarn {

FdSink::~FdSink() { Send(/*end_on_break=*/false); }

void FdSink::Put(std::string_view bytes) {
  if (error_ != 0) return;
  if (bytes.size() >= kDirectSize) {
    // A large piece goes out from where it lies, without a copy.
    if (Send(/*end_on_break=*/true)) SendBytes(bytes, /*end_on_break=*/true);
    return;
  }
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferSize) Flush();
}

bool FdSink::Flush() { return Send(/*end_on_break=*/true); }

bool FdSink::Send(bool end_on_break) {
  const bool sent = SendBytes(buffer_, end_on_break);
  buffer_.clear();
  return sent;
}

bool FdSink::SendBytes(std::string_view bytes, bool end_on_break) {
  // Ctrl-C, SIGTERM or SIGHUP, maybe while a reader kept us waiting (the
  // write then ends early, with or without a part sent): the rest is not
  // sent.
  if (error_ == 0 && !bytes.empty()) {
    error_ =
        BreakRequested() ? EINTR : WriteAll(fd_, bytes, -1, OnBreak::kStop);
  }
  if (error_ == EINTR && end_on_break) {
    buffer_.clear();
    EndProgram(kBreakExitCode);
  }
  return error_ == 0;
}

}  // namespace quolvarn
