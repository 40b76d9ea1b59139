// Where the viewer's text outputs go: standard output through a buffer, or
// a string in tests. A write error (a closed pipe, a full disk) is kept,
// so that the run can end with a message instead of dying half-way.
#ifndef QUOLVARN_VIEWER_OUTPUT_SINK_H_
#define QUOLVARN_VIEWER_OUTPUT_SINK_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace quolvarn {

class OutputSink {
 public:
  virtual ~OutputSink() = default;
  virtual void Put(std::string_view bytes) = 0;
  void Put(char byte) { Put(std::string_view(&byte, 1)); }
  // A piece made in place, such as a row of text: Room(size) gives room
  // for up to `size` bytes, which are written there and then put with
  // Keep(end), `end` just after the last. A sink with a buffer gives room
  // in it, so that the piece is not copied again.
  virtual char* Room(size_t size) {
    room_.resize(size);
    return room_.data();
  }
  virtual void Keep(const char* end) {
    Put(std::string_view(room_.data(),
                         static_cast<size_t>(end - room_.data())));
  }

 private:
  std::string room_;
};

class StringSink final : public OutputSink {
 public:
  void Put(std::string_view bytes) override { text.append(bytes); }
  using OutputSink::Put;
  std::string text;
};

// Buffered writes to a file descriptor it does not own.
class FdSink final : public OutputSink {
 public:
  explicit FdSink(int fd)
      : fd_(fd),
        buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize +
                                                       kDirectSize)) {}
  ~FdSink() override;
  FdSink(const FdSink&) = delete;
  FdSink& operator=(const FdSink&) = delete;

  void Put(std::string_view bytes) override;
  using OutputSink::Put;
  char* Room(size_t size) override;
  void Keep(const char* end) override;
  // Sends what is buffered; false once any write has failed. Ctrl-C or
  // SIGTERM while a write waits ends the program (ProgramExit with the
  // break's code).
  bool Flush();
  // The errno of the first failed write, or 0.
  int error() const { return error_; }

 private:
  // Flush(); from the destructor a break only stops the sending.
  bool Send(bool end_on_break);
  bool SendBytes(std::string_view bytes, bool end_on_break);

  static constexpr size_t kBufferSize = 64 * 1024;
  // Pieces this large are written as they are, after what is buffered.
  static constexpr size_t kDirectSize = 4 * 1024;
  int fd_;
  // Sent once it holds kBufferSize bytes, so that a smaller piece always
  // finds room after what it holds.
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
  bool room_in_buffer_ = false;  // where the last Room() was given
  int error_ = 0;
};

}  // namespace quolvarn

#endif  // QUOLVARN_VIEWER_OUTPUT_SINK_H_
