// The readable list of callers: one record a line, handle|baud|time|new, in
// the order of the log. quolvarn-mklog makes a caller log of it (also of
// another program's list, its columns and separator named) and
// quolvarn-view --callers --list makes it of a log; this unit reads and
// writes it for both.
#ifndef QUOLVARN_CALLERS_CALLER_LIST_TEXT_H_
#define QUOLVARN_CALLERS_CALLER_LIST_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "callers/caller_record.h"

namespace quolvarn {

// What a column of a list holds; kSkipped is one the log has no room for.
enum class ListColumn : uint8_t { kHandle, kBaud, kTime, kNew, kSkipped };

// How a list's lines are laid out: the columns in order, split by one byte.
// Fields the columns do not name are empty (new: 0).
struct CallerListFormat {
  char separator = '|';
  std::vector<ListColumn> columns = {ListColumn::kHandle, ListColumn::kBaud,
                                     ListColumn::kTime, ListColumn::kNew};
};

// The columns named by `names`, comma-separated: handle, baud, time, new,
// or "-" for a column to skip; each field at most once, the handle always.
// False, with what is wrong in `error`.
bool ParseListColumns(std::string_view names, std::vector<ListColumn>& columns,
                      std::string& error);

// The layout as a list's reader is told it: "handle|baud|time|new".
std::string ListLayout(const CallerListFormat& format);

// Where a line is wrong: its column counted from 1 (0: the line as a
// whole) and what is wrong there.
struct LineFault {
  int column = 0;
  std::string error;
};

// One line, without its line end. The handle may itself hold the
// separator (pipe colour codes hold "|"), so the columns before it are
// split off from the left and those after it from the right. Each text
// must fit its field's room; new is the IsNew byte, 0 to 255, empty
// meaning 0. False, with the fault, for a line that is none of these.
bool ParseCallerLine(std::string_view line, const CallerListFormat& format,
                     CallerRecord& record, LineFault& fault);

struct CallerListParse {
  std::vector<CallerRecord> records;
  int bad_line = 0;    // the first line that is no record, counted from 1
  int bad_column = 0;  // its column at fault, from 1; 0 for the whole line
  std::string error;   // what is wrong with it
};

// A whole list. Empty lines and lines starting with "#" are skipped, and a
// CR before a line end is dropped. Bytes pass unchanged (code page 437).
CallerListParse ParseCallerList(std::string_view text,
                                const CallerListFormat& format = {});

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
