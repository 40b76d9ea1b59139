// What quolvarn-mklog does to a caller log: makes it from a list, never
// over an existing log unless told to, or puts a list's callers at its top
// while other adds wait their turn, the log replaced whole each time so
// that a quolvarn run reads either the old log or the new one.
#ifndef QUOLVARN_MKLOG_LOG_UPDATE_H_
#define QUOLVARN_MKLOG_LOG_UPDATE_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "callers/caller_record.h"
#include "files/file_status.h"
#include "report/diagnostics.h"
#include "report/failure_stop.h"

namespace quolvarn {

inline constexpr int kMklogDone = 0;
inline constexpr int kMklogTrouble = 1;  // a list or a log not made

// Tells the operator what failed, as quolvarn tells it; Ctrl-C while it
// waited ends the program.
void TellFileFailure(const FileTask& task, const FileStatus& status,
                     Diagnostics& diagnostics);

// The log `log` made of `records`; an existing file there (in whatever
// capitalisation quolvarn would find it) is replaced only when `force`.
int MakeLog(const std::string& log, const std::vector<CallerRecord>& records,
            bool force, Diagnostics& diagnostics);

// `records` put at the top of the log `log` (made when missing), the
// first becoming record 0; of the whole the newest `keep` are kept.
int AddToLog(const std::string& log, const std::vector<CallerRecord>& records,
             std::optional<size_t> keep, Diagnostics& diagnostics);

}  // namespace quolvarn

#endif  // QUOLVARN_MKLOG_LOG_UPDATE_H_
