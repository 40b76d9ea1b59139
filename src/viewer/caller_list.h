// The caller log made readable: its records as a table (index, handle,
// speed, time, new), or as the list that quolvarn-mklog turns back into a log,
// each record decoded by the same rules as the bulletins read it.
#ifndef QUOLVARN_VIEWER_CALLER_LIST_H_
#define QUOLVARN_VIEWER_CALLER_LIST_H_

#include <string>
#include <string_view>
#include <vector>

namespace quolvarn {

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

}  // namespace quolvarn

#endif  // QUOLVARN_VIEWER_CALLER_LIST_H_
