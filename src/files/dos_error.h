// The DOS error numbers that file operations give, a type of their own:
// kOk for success, the number DOS would give for a failure, and kBreak for
// a wait on outside input that Ctrl-Break ended. An errno stays an `int`
// and reaches a DOS number only through DosErrorFromErrno.
#ifndef QUOLVARN_FILES_DOS_ERROR_H_
#define QUOLVARN_FILES_DOS_ERROR_H_

#include <cstdint>
#include <string>

#include "base/program_exit.h"

namespace quolvarn {

enum class DosError : uint8_t {
  kOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kReadShort = 100,
  kDiskFull = 101,
  kFileNotAssigned = 102,
  kFileNotOpen = 103,
  kNotOpenForInput = 104,
  kNotOpenForOutput = 105,
  kInvalidNumber = 106,
  kWriteProtected = 150,
  kDriveNotReady = 152,
  kGeneralFailure = 162,
  // No DOS number: what an operation gives when Ctrl-Break (SIGINT,
  // SIGTERM, SIGHUP) ended its wait on outside input. The failure stop ends
  // the run with it as the exit code, as the console's Ctrl-Break does.
  kBreak = kBreakExitCode,
};

// The number as DOS shows it, on the failure line and as the exit code.
constexpr int DosNumber(DosError error) { return static_cast<int>(error); }

// The short spellings, as the file layer and its callers write them.
namespace dos {
inline constexpr DosError kOk = DosError::kOk;
inline constexpr DosError kFileNotFound = DosError::kFileNotFound;
inline constexpr DosError kPathNotFound = DosError::kPathNotFound;
inline constexpr DosError kTooManyOpenFiles = DosError::kTooManyOpenFiles;
inline constexpr DosError kAccessDenied = DosError::kAccessDenied;
inline constexpr DosError kReadShort = DosError::kReadShort;
inline constexpr DosError kDiskFull = DosError::kDiskFull;
inline constexpr DosError kFileNotAssigned = DosError::kFileNotAssigned;
inline constexpr DosError kFileNotOpen = DosError::kFileNotOpen;
inline constexpr DosError kNotOpenForInput = DosError::kNotOpenForInput;
inline constexpr DosError kNotOpenForOutput = DosError::kNotOpenForOutput;
inline constexpr DosError kInvalidNumber = DosError::kInvalidNumber;
inline constexpr DosError kWriteProtected = DosError::kWriteProtected;
inline constexpr DosError kDriveNotReady = DosError::kDriveNotReady;
inline constexpr DosError kGeneralFailure = DosError::kGeneralFailure;
inline constexpr DosError kBreak = DosError::kBreak;
}  // namespace dos

// "DOS error 5": how a test shows a result it did not expect. Made only
// where a stream asks for it, so that the programs carry no stream code.
template <typename Stream>
Stream& operator<<(Stream& out, DosError error) {
  return out << "DOS error " << DosNumber(error);
}

// The DOS number for an errno value met while working on `path` (ENOENT is
// 3 rather than 2 when a directory on the way to `path` is missing; EINTR,
// which only ever reaches here when Ctrl-Break ended a wait, is kBreak).
[[nodiscard]] DosError DosErrorFromErrno(int error_number,
                                         const std::string& path);

}  // namespace quolvarn

#endif  // QUOLVARN_FILES_DOS_ERROR_H_
