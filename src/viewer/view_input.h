// The files quolvarn-view reads: a bulletin or a caller log, read whole
// from a file or standard input, up to a size no bulletin comes near; a
// file that cannot be read gives the system's reason.
#ifndef QUOLVARN_VIEWER_VIEW_INPUT_H_
#define QUOLVARN_VIEWER_VIEW_INPUT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace quolvarn {

// A bulletin is a few kilobytes and a caller log a few hundred records.
inline constexpr size_t kMaxInputBytes = 1024 * 1024;

// Reads the file `name` ("-": standard input) into `bytes`. On failure
// returns the reason (the system's, or that the file is too large). Ctrl-C
// or SIGTERM while it waits (a FIFO, a terminal, a pipe) ends the program
// with the break's code (ProgramExit).
std::string ReadViewInput(const std::string& name, std::string& bytes);

// How a file is called in messages and titles.
std::string DisplayName(const std::string& name);

// A RIPscrip bulletin: named .RIP in any case, or, from standard input,
// starting with a RIPscrip command line.
bool IsRipBulletin(const std::string& name, std::string_view bytes);

}  // namespace quolvarn

#endif  // QUOLVARN_VIEWER_VIEW_INPUT_H_
