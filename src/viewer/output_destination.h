// Where quolvarn-view's output goes: standard output as it is written, or
// the file that -o names, replaced the way quolvarn replaces a bulletin
// (files/output_file.h): it gets the whole output or keeps what it held.
#ifndef QUOLVARN_VIEWER_OUTPUT_DESTINATION_H_
#define QUOLVARN_VIEWER_OUTPUT_DESTINATION_H_

#include <optional>
#include <span>
#include <string>

#include "files/dos_error.h"
#include "files/output_file.h"
#include "report/diagnostics.h"
#include "viewer/output_sink.h"

namespace quolvarn {

class OutputDestination {
 public:
  OutputDestination() = default;
  OutputDestination(const OutputDestination&) = delete;
  OutputDestination& operator=(const OutputDestination&) = delete;
  // An unfinished file is abandoned: the target keeps its old content.
  ~OutputDestination() = default;

  // Standard output when `name` is empty; else starts the file `name`,
  // which stays as it is until Finish: links are followed only under the
  // link rule (files/file_target.h), a device or FIFO is written through.
  // Never written: the settings and the caller log of the folder written
  // in, in any capitalisation, the current folder's settings and the
  // caller log that they name, nor any of the files `shown` (read
  // already; "-" is none). False, with the reason told, when it may not or
  // cannot be written. Ctrl-C while a FIFO waits for its reader ends the
  // program.
  bool Open(const std::string& name, Diagnostics& diagnostics,
            std::span<const std::string> shown = {});

  OutputSink& sink();

  // Sends the rest; the named file gets the whole output, synced. False,
  // with the reason told, when a write failed: a named file then keeps its
  // old content and no temporary file is left. Ctrl-C while a write waits
  // ends the program.
  bool Finish(Diagnostics& diagnostics);
  // Drops the output to a named file, which keeps its old content; what is
  // left to Finish then is nothing. Standard output keeps what it got.
  void Abandon();

 private:
  // The output for the named file, gathered and handed to it in blocks.
  class FileSink final : public OutputSink {
   public:
    explicit FileSink(OutputFile& file) : file_(file) {}
    void Put(std::string_view bytes) override;
    using OutputSink::Put;
    // Hands over what is gathered; false once a write has failed.
    bool Flush();
    const FileStatus& status() const { return status_; }

   private:
    static constexpr size_t kBlockSize = 64 * 1024;
    OutputFile& file_;
    std::string block_;
    FileStatus status_;
  };

  static void TellFailure(const char* verb, const FileStatus& status,
                          Diagnostics& diagnostics);

  std::string path_;  // the named file, as found
  std::optional<FdSink> standard_output_;
  OutputFile file_;
  std::optional<FileSink> file_sink_;
};

}  // namespace quolvarn

#endif  // QUOLVARN_VIEWER_OUTPUT_DESTINATION_H_
