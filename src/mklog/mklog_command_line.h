// quolvarn-mklog's command line: make a log (replacing one only when told
// to), or add a list's callers to the top of one, with the layout of the
// list when it comes from other software.
#ifndef QUOLVARN_MKLOG_MKLOG_COMMAND_LINE_H_
#define QUOLVARN_MKLOG_MKLOG_COMMAND_LINE_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "callers/caller_list_text.h"

namespace quolvarn {

enum class MklogAction { kMake, kAdd, kHelp, kVersion, kMisused };

struct MklogCommandLine {
  MklogAction action = MklogAction::kMisused;
  std::string list = {};  // "-": standard input
  std::string log = {};
  bool force = false;               // kMake: an existing log is replaced
  std::optional<size_t> keep = {};  // kAdd: the newest records kept
  CallerListFormat format = {};
  std::string misuse = {};  // kMisused: what is wrong, when it is more
                            // than the shape of the line
};

MklogCommandLine ParseMklogCommandLine(const std::vector<std::string>& args);

// The usage lines, each ending in a line end.
extern const char kMklogUsage[];

}  // namespace quolvarn

#endif  // QUOLVARN_MKLOG_MKLOG_COMMAND_LINE_H_
