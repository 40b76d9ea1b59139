// Descriptor output as every program here needs it: whole writes, carried
// on after signals and partial writes. Files are read through the file
// layer (files/text_file.h).
#ifndef QUOLVARN_BASE_FD_IO_H_
#define QUOLVARN_BASE_FD_IO_H_

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace quolvarn {

// What a signal that interrupts a write or a read does to it.
enum class OnBreak {
  kCarryOn,  // every signal: the call is made again
  kStop,     // a signal of Ctrl-Break (break_flag.h) ends it with EINTR;
             // any other signal is carried on
};

// Writes all of `bytes` to `fd`, where the file stands or, when `offset` is
// not negative, from `offset` on. Gives 0, or the errno of the write that
// failed; a write that takes nothing is ENOSPC (a full disk).
[[nodiscard]] int WriteAll(int fd, std::string_view bytes, off_t offset = -1,
                           OnBreak on_break = OnBreak::kCarryOn);

// WriteAll where only success matters (standard error, the terminal).
bool WriteFully(int fd, std::string_view bytes);

}  // namespace quolvarn

#endif  // QUOLVARN_BASE_FD_IO_H_
