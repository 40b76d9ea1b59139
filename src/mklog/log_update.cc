#include "mklog/log_update.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string_view>

#include "base/fd_io.h"
#include "base/program_exit.h"
#include "files/descriptor.h"
#include "files/file_lock.h"
#include "files/files.h"
#include "files/path_resolver.h"
#include "text/quoting.h"

namespace quolvarn {
namespace {

std::string Encoded(const std::vector<CallerRecord>& records) {
  std::string log;
  log.reserve(records.size() * kCallerRecordSize);
  for (const CallerRecord& record : records) log += EncodeCallerRecord(record);
  return log;
}

std::string Callers(size_t count) {
  return std::to_string(count) + (count == 1 ? " caller" : " callers");
}

// Tells on standard output what became of the log `name`. A name sent to
// a terminal shows its control bytes, never obeys them.
void TellDone(const std::string& name, const std::string& what) {
  const std::string shown = isatty(STDOUT_FILENO) == 1 ? Escaped(name) : name;
  WriteFully(STDOUT_FILENO, shown + ": " + what + "\n");
}

// Writes `bytes` as the log `name` through the file layer, telling the
// operator what failed; the name as the file layer found it goes to
// `written`.
bool WriteLog(const std::string& name, std::string_view bytes,
              Diagnostics& diagnostics, std::string& written) {
  TextFile file;
  file.TellWaits([&](const std::string& line) { diagnostics.Report(line); });
  const char* what = "make";
  DosError result = file.Create(name);
  if (result == dos::kOk) {
    what = "write";
    result = file.Write(bytes);
  }
  if (result == dos::kOk) {
    what = "finish";
    result = file.Close();
  }
  if (result == dos::kOk) {
    // What finding the name told: another capitalisation beside it, a
    // folder found in other capitals, as quolvarn tells them.
    for (const std::string& notice : file.notices()) diagnostics.Report(notice);
    written = file.name();
    return true;
  }
  TellFileFailure(Writing(what, "the caller log"), file.status(), diagnostics);
  return false;
}

// The file quolvarn would find for `written`, when one is there: a
// regular file, after links. Empty when there is none.
std::string ExistingLog(const std::string& written) {
  std::vector<std::string> notices;
  const std::string found = ResolveBoardPath(written, notices);
  struct stat st;
  if (stat(found.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return found;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The folder where the log `written` is replaced (after links), locked
// while one add reads the log and replaces it: every add of the same log
// takes its turn, whichever capitalisation or link names it. The folder is
// locked rather than the log because the log is replaced by a new file
// (the old one's lock would guard nothing) or, where other names share it,
// rewritten in place under a lock of the file's own.
class AddTurn {
 public:
  // Waits for the turn, telling the operator when that takes a while;
  // false when Ctrl-Break ended the wait.
  bool Take(const std::string& written, Diagnostics& diagnostics) {
    std::vector<std::string> notices;
    std::string path = ResolveBoardPath(written, notices);
    if (std::unique_ptr<char, decltype(&free)> real(
            realpath(path.c_str(), nullptr), &free);
        real) {
      path = real.get();
    }
    const std::string folder = FolderOf(path);
    folder_ =
        Descriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder_.valid()) {
      // A missing folder fails the write, which tells it; one this user
      // may not read cannot be locked.
      if (errno != ENOENT && errno != ENOTDIR) {
        diagnostics.Report("warning: cannot lock the folder " + Quoted(folder) +
                           " (" + std::strerror(errno) +
                           "): adds running at the same time may lose "
                           "callers");
      }
      return true;
    }
    const int error = LockExclusive(folder_.get(), [&] {
      diagnostics.Report("waiting for another quolvarn-mklog --add in " +
                         Quoted(folder));
    });
    if (error == EINTR) return false;
    if (error != 0) {
      diagnostics.Report("warning: cannot lock the folder " + Quoted(folder) +
                         " (" + std::strerror(error) +
                         "): adds running at the same time may lose callers");
    }
    return true;
  }

 private:
  Descriptor folder_;  // closing it ends the turn
};

// The records of the log `name` as they stand, in order, read through the
// file layer; false, told, when the log is there but cannot be read. A
// missing log (or folder) holds none; a cut-off last record is left out, told.
bool ReadOldLog(const std::string& name, std::vector<CallerRecord>& records,
                Diagnostics& diagnostics) {
  RecordFile file;
  DosError result = file.Open(name, kCallerRecordSize);
  // No log yet, or not even its folder: making it tells what fails.
  if (result == dos::kFileNotFound || result == dos::kPathNotFound) {
    return true;
  }
  if (result == dos::kOk) {
    // The file layer opens regular files only: the size tells of a
    // cut-off record.
    struct stat st = {};
    (void)stat(file.path().c_str(), &st);
    uint8_t bytes[kCallerRecordSize];
    for (int32_t index = 0;; ++index) {
      result = file.Seek(index);
      if (result == dos::kOk) result = file.Read(bytes);
      if (result != dos::kOk) break;
      records.push_back(DecodeCallerRecord(bytes));
    }
    if (result == dos::kReadShort) {
      result = dos::kOk;
      if (st.st_size % kCallerRecordSize != 0) {
        diagnostics.Report(std::string("warning: ") + Quoted(file.path()) +
                           " ends in a cut-off record (" +
                           std::to_string(st.st_size % kCallerRecordSize) +
                           " of " + std::to_string(kCallerRecordSize) +
                           " bytes), left out");
      }
    }
  }
  if (result == dos::kOk) return true;
  TellFileFailure(Reading("read", "the caller log"), file.status(),
                  diagnostics);
  return false;
}

}  // namespace

void TellFileFailure(const FileTask& task, const FileStatus& status,
                     Diagnostics& diagnostics) {
  if (status.error == dos::kBreak) EndProgram(kBreakExitCode);
  for (const std::string& line :
       FileFailureReport(task, status, {}, "quolvarn-mklog")) {
    diagnostics.Report(line);
  }
}

int MakeLog(const std::string& log, const std::vector<CallerRecord>& records,
            bool force, Diagnostics& diagnostics) {
  if (!force) {
    if (const std::string found = ExistingLog(log); !found.empty()) {
      diagnostics.Report(
          "the caller log " + Quoted(found) + " exists" +
          (found == log ? std::string() : " (found for " + Quoted(log) + ")") +
          ", nothing was written: -f (--force) replaces it, --add puts the "
          "list's callers at its top");
      return kMklogTrouble;
    }
  }
  std::string written;
  if (!WriteLog(log, Encoded(records), diagnostics, written)) {
    return kMklogTrouble;
  }
  TellDone(written, Callers(records.size()));
  return kMklogDone;
}

int AddToLog(const std::string& log, const std::vector<CallerRecord>& records,
             std::optional<size_t> keep, Diagnostics& diagnostics) {
  AddTurn turn;
  if (!turn.Take(log, diagnostics)) EndProgram(kBreakExitCode);
  std::vector<CallerRecord> whole = records;
  if (!ReadOldLog(log, whole, diagnostics)) return kMklogTrouble;
  const size_t old_count = whole.size() - records.size();
  if (keep && whole.size() > *keep) whole.resize(*keep);
  std::string written;
  if (!WriteLog(log, Encoded(whole), diagnostics, written)) {
    return kMklogTrouble;
  }
  std::string told = Callers(records.size()) + " added, " +
                     std::to_string(whole.size()) + " in the log";
  if (const size_t dropped = records.size() + old_count - whole.size();
      dropped > 0) {
    told += " (" + std::to_string(dropped) + " oldest dropped)";
  }
  TellDone(written, told);
  return kMklogDone;
}

}  // namespace quolvarn
