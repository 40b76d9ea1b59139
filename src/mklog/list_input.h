// Where quolvarn-mklog's list of callers comes from: a file, a FIFO or
// standard input, read whole up to a limit no list of callers comes near.
#ifndef QUOLVARN_MKLOG_LIST_INPUT_H_
#define QUOLVARN_MKLOG_LIST_INPUT_H_

#include <cstddef>
#include <string>

namespace quolvarn {

// No list of callers comes near this: a log holds a few hundred records.
// The same limit as quolvarn-view's.
inline constexpr size_t kMaxListBytes = 1024 * 1024;

// The whole list `list` ("-": standard input), at most kMaxListBytes of
// it: 0 or an errno (EFBIG for a longer one, EINTR when Ctrl-Break ended a
// wait for a FIFO's writer).
int ReadList(const std::string& list, std::string& bytes);

// How the list is named to the operator.
std::string ListName(const std::string& list);

// Why the list could not be read, for the operator.
std::string ReadFailure(const std::string& list, int error);

}  // namespace quolvarn

#endif  // QUOLVARN_MKLOG_LIST_INPUT_H_
