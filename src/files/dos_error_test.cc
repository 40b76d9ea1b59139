/*
 * Checks the errno mapping against literal DOS numbers, so a renumbered enumerator fails here as
 * well.
 */
#include "files/dos_error.h"

#include <errno.h>
#include <gtest/gtest.h>

namespace quolvarn {
namespace {

TEST(DosErrors, ErrnoTable) {
  struct {
    int error;
    int dos;
  } cases[] = {{ENOTDIR, 3},  {ENAMETOOLONG, 3}, {EMFILE, 4},  {ENFILE, 4},
               {EACCES, 5},   {EPERM, 5},        {EISDIR, 5},  {ENOSPC, 101},
               {EDQUOT, 101}, {EFBIG, 101},      {EROFS, 150}, {ENXIO, 152},
               {ENODEV, 152}, {EIO, 162},        {EINTR, 255}};
  for (const auto& c : cases) {
    // No row is ENOENT, so "/" is never looked up; the streamed errno tells which row failed.
    EXPECT_EQ(DosNumber(DosErrorFromErrno(c.error, "/")), c.dos) << c.error;
  }
}

}  // namespace
}  // namespace quolvarn
