#include "viewer/output_sink.h"

#include <errno.h>
#include <unistd.h>

#include <cstring>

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
  std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
  if (used_ >= kBufferSize) Flush();
}

char* FdSink::Room(size_t size) {
  room_in_buffer_ = size < kDirectSize;
  return room_in_buffer_ ? buffer_.get() + used_ : OutputSink::Room(size);
}

void FdSink::Keep(const char* end) {
  if (!room_in_buffer_) return OutputSink::Keep(end);
  if (error_ != 0) return;
  used_ = static_cast<size_t>(end - buffer_.get());
  if (used_ >= kBufferSize) Flush();
}

bool FdSink::Flush() { return Send(/*end_on_break=*/true); }

bool FdSink::Send(bool end_on_break) {
  const size_t used = used_;
  used_ = 0;
  return SendBytes(std::string_view(buffer_.get(), used), end_on_break);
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
    used_ = 0;
    EndProgram(kBreakExitCode);
  }
  return error_ == 0;
}

}  // namespace quolvarn
