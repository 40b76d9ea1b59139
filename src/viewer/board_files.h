// The files of the board in the current folder that quolvarn-view shows
// when none is named: those that its QUOLVARN.CFG names, found as quolvarn
// finds them, with what to do when they are not there.
#ifndef QUOLVARN_VIEWER_BOARD_FILES_H_
#define QUOLVARN_VIEWER_BOARD_FILES_H_

#include <optional>
#include <string>
#include <vector>

#include "report/diagnostics.h"

namespace quolvarn {

struct BoardFiles {
  std::vector<std::string> names;
  // Said when one of them cannot be read: the field of QUOLVARN.CFG that
  // names it, and what to check.
  std::vector<std::string> advice;
};

// The bulletins (.ASC, then .RIP), or with `callers` the caller log. None,
// with the reason said, when the board's settings cannot be read. What
// finding the files told is said.
std::optional<BoardFiles> FindBoardFiles(bool callers,
                                         Diagnostics& diagnostics);

// The caller log that the board's settings in the current folder name,
// found as quolvarn finds it; none, with nothing said, when the settings
// cannot be read.
std::optional<std::string> BoardCallerLog();

}  // namespace quolvarn

#endif  // QUOLVARN_VIEWER_BOARD_FILES_H_
