// One bulletin writer run for the tests: a board in a temporary directory
// with the given callers in its laston.dat, the log opened as the driver
// does, a headless console, and the failure stop turned into its code.
#ifndef QUOLVARN_TESTS_SUPPORT_WRITER_RUN_H_
#define QUOLVARN_TESTS_SUPPORT_WRITER_RUN_H_

#include <string>
#include <vector>

#include "base/program_exit.h"
#include "bulletin/bulletin_file.h"
#include "bulletin/bulletin_writer.h"
#include "bulletin/header_styles.h"
#include "callers/caller_log.h"
#include "config/settings.h"
#include "console/console.h"
#include "files/files.h"
#include "report/failure_stop.h"
#include "tests/support/console_text.h"
#include "tests/support/expected_bulletin.h"
#include "tests/support/recording_display.h"
#include "tests/support/run_binary.h"

namespace quolvarn::testing {

enum class Writer { kAsc, kRip };

inline const char* NameOf(Writer writer) {
  return writer == Writer::kAsc ? " (.ASC)" : " (.RIP)";
}

// What WriteHeaderStyle puts into a file of its own for `style`: the art is
// the header unit's, the place where it stands is this writer's.
inline std::string HeaderBytes(int16_t style) {
  TempDir dir;
  BulletinFile file;
  CheckIo(file.Create(dir.Join("header")));
  WriteHeaderStyle(file, style);
  CheckIo(file.Close());
  return ReadFileBytes(dir.Join("header"));
}

// One writer run on a board of its own, with a headless console; the
// bulletin goes there as LASTCALL unless the settings name a place.
class WriterRun {
 public:
  WriterRun(const std::vector<Caller>& callers, const Settings& settings)
      : settings_(settings) {
    settings_.data_directory = board_.path() + "/";
    if (settings_.screen_name.empty()) {
      settings_.screen_name = board_.Join("LASTCALL");
    }
    WriteFileBytes(board_.Join("laston.dat"), CallerLogBytes(callers));
    CheckIo(OpenCallerLog(log_, settings_.data_directory));
  }

  // The exit code of the failure stop the writer ends in, or 0.
  int Run(Writer writer, RandomSource& random) {
    try {
      if (writer == Writer::kAsc) {
        WriteAscBulletin(console_, settings_, log_, bulletin_, random);
      } else {
        WriteRipBulletin(console_, settings_, log_, bulletin_, random);
      }
    } catch (const ProgramExit& exit) {
      report_ = exit.report;
      return exit.code;
    }
    return 0;
  }
  // What the failure stop told, line by line.
  const std::vector<std::string>& report() const { return report_; }

  std::string Screen(int row) const { return TrimmedRowText(console_, row); }

  const TempDir& board() const { return board_; }
  // The settings the writer is given; it leaves them as they are.
  Settings& settings() { return settings_; }
  const CallerLog& log() const { return log_; }
  BulletinFile& bulletin() { return bulletin_; }
  const Console& console() const { return console_; }
  // Row 1 at each drawing of the console, up to the "!" that ends a
  // progress line.
  std::vector<std::string> shown() const {
    std::vector<std::string> rows;
    for (const Picture& picture : display_.pictures) {
      const std::string row = RowText(picture, 1);
      rows.push_back(row.substr(0, row.find('!') + 1));
    }
    return rows;
  }

 private:
  TempDir board_;
  Settings settings_;
  CallerLog log_;
  BulletinFile bulletin_;
  std::vector<std::string> report_;
  VirtualClock clock_;
  RecordingDisplay display_{clock_};
  ScriptedKeys keys_;
  Console console_{display_, keys_, clock_};
};

}  // namespace quolvarn::testing

#endif  // QUOLVARN_TESTS_SUPPORT_WRITER_RUN_H_
