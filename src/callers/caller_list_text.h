// The readable list of callers: one record a line, handle|baud|time|new, in
// the order of the log. quolvarn-mklog makes a caller log of it and
// quolvarn-view --callers --list makes it of a log; this unit reads and
// writes it for both.
#ifndef QUOLVARN_CALLERS_CALLER_LIST_TEXT_H_
#define QUOLVARN_CALLERS_CALLER_LIST_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "callers/caller_record.h"

namespace quolvarn {

// One line, without its line end: the handle may itself hold "|" (pipe
// colour codes), so the last three "|" split the fields; each text must fit
// its field's room; new is the IsNew byte, 0 to 255, empty meaning 0.
// False, with what is wrong in `error`, for a line that is none of these.
bool ParseCallerLine(std::string_view line, CallerRecord& record,
                     std::string& error);

struct CallerListParse {
  std::vector<CallerRecord> records;
  int bad_line = 0;   // the first line that is no record, counted from 1
  std::string error;  // what is wrong with it
};

// A whole list. Empty lines and lines starting with "#" are skipped, and a
// CR before a line end is dropped. Bytes pass unchanged (code page 437).
CallerListParse ParseCallerList(std::string_view text);

// The line of `record`, without its line end, its texts as they stand.
std::string CallerLine(const CallerRecord& record);

// Why the line of `record` would not read back as the same record (a line
// end in a text, a "|" in the speed or the time, a handle starting with
// "#", which marks a comment), or empty.
std::string CallerLineProblem(const CallerRecord& record);

// The comment lines a list starts with, for a log of `count` records.
std::string CallerListHeading(size_t count);

// The whole list of `records`: the heading, then one line each.
std::string CallerListText(const std::vector<CallerRecord>& records);

}  // namespace quolvarn

#endif  // QUOLVARN_CALLERS_CALLER_LIST_TEXT_H_
