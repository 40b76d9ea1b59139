// The caller log made readable: its records as a table (index, handle,
// speed, time, new), or as the list that quolvarn-mklog turns back into a log,
// each record decoded by the same rules as the bulletins read it. A log
// file is read as it is listed, record by record, whatever its size.
#ifndef QUOLVARN_VIEWER_CALLER_LIST_H_
#define QUOLVARN_VIEWER_CALLER_LIST_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_status.h"

namespace quolvarn {

class OutputSink;

// The table, UTF-8, one caller per line after a heading; a column is as
// wide as its longest text. New reads "yes" for an IsNew byte of 1 and
// "no" otherwise, with the byte behind it when it is neither 0 nor 1.
std::string CallerTable(std::string_view log);

// How the list gives the texts' bytes.
enum class ListBytes {
  kAsTheyStand,  // CP437, for quolvarn-mklog to read back
  kForTerminal,  // control bytes as \xNN, the others as the glyphs they show
};

// The list (callers/caller_list_text.h): comment lines, then
// "handle|baud|time|new" per record, so that quolvarn-mklog makes the same
// records again (the host's other bytes aside). A record that could not
// read back the same adds a line to `problems`. On a terminal no byte of a
// handle is sent raw: an escape sequence in one is shown, never obeyed.
std::string CallerListFile(std::string_view log,
                           std::vector<std::string>& problems,
                           ListBytes bytes = ListBytes::kAsTheyStand);

// For a log whose size is not a whole number of records: which record is
// cut off, where it starts and how much of it is there. Else empty.
std::string CutOffNote(std::string_view log);
std::string CutOffNote(int64_t log_size);

// What a listing of a log file shows.
struct CallerListing {
  bool as_list = false;  // the list, else the table
  ListBytes bytes = ListBytes::kAsTheyStand;
  std::string heading = {};  // put first, once the file is open
};

// What listing a log file found besides the records.
struct ListedLog {
  std::vector<std::string> problems;  // records that do not read back
  std::string cut_off;                // CutOffNote of the file, or empty
  // Why the records stop early, at `failed_record`: the file layer's status
  // of that read; ok() when every record was read.
  FileStatus read_failure;
  int64_t failed_record = 0;
};

// Lists the log file `name` onto `out` as CallerTable or CallerListFile
// would, reading it through the file layer a record at a time (the table
// reads it twice: first for the widths of its columns). False, with
// nothing put, when `name` is no regular file the file layer opens
// (standard input, a FIFO, a missing file, a link not to be followed): it
// is to be read whole then, which tells why it cannot be.
bool ListCallerLogFile(const std::string& name, const CallerListing& listing,
                       OutputSink& out, ListedLog& listed);

}  // namespace quolvarn

#endif  // QUOLVARN_VIEWER_CALLER_LIST_H_
