// Descriptor input and output as every program here needs it: whole
// writes, carried on after signals and partial writes.
#ifndef QUOLVARN_BASE_FD_IO_H_
#define QUOLVARN_BASE_FD_IO_H_

#include <string_view>

namespace quolvarn {

// Writes all of `bytes` to `fd`, carrying on after a signal interrupts a
// write and after partial writes. False when the descriptor refuses them.
bool WriteFully(int fd, std::string_view bytes);

}  // namespace quolvarn

#endif  // QUOLVARN_BASE_FD_IO_H_
