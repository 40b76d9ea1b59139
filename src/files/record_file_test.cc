#include "files/record_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/run_binary.h"

namespace quolvarn {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;

TEST(RecordFileRead, WholeRecordsOrShortRead) {
  TempDir dir;
  // 234 bytes: record 0 is all ones, record 1 all twos, and 50 threes begin record 2.
  std::string log(92 * 2 + 50, '\0');
  for (size_t i = 0; i < log.size(); ++i)
    log[i] = static_cast<char>(i / 92 + 1);
  WriteFileBytes(dir.Join("laston.dat"), log);
  RecordFile records;
  ASSERT_EQ(records.Open(dir.Join("laston.dat"), 92), dos::kOk);
  char record[92];
  // Backwards, so that the read at 0 falls before the bytes read ahead from 92 on and has to fetch
  // anew.
  for (int index : {1, 0}) {
    ASSERT_EQ(records.Seek(index), dos::kOk);
    ASSERT_EQ(records.Read(record), dos::kOk) << index;
    EXPECT_EQ(record[0], index + 1);
    EXPECT_EQ(record[91], index + 1);
  }
  EXPECT_EQ(records.Seek(2), dos::kOk);
  EXPECT_EQ(records.Read(record), dos::kReadShort);  // cut-off record
  EXPECT_EQ(records.Seek(1000), dos::kOk);           // beyond the end is fine
  EXPECT_EQ(records.Read(record), dos::kReadShort);
  EXPECT_EQ(records.Close(), dos::kOk);
}

// A log past 2 GiB (a sparse file here) is read at 64-bit positions by
// SeekFar, which the caller listing uses: the record beyond 2 GiB is the
// one written there.
TEST(RecordFileRead, SeekFarReachesPastTwoGibibytes) {
  TempDir dir;
  const std::string name = dir.Join("laston.dat");
  constexpr int64_t kPast = (int64_t{1} << 31) / 92 + 1;
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  const std::string last(92, 'F');
  ASSERT_EQ(pwrite(fd, last.data(), last.size(), kPast * 92), 92);
  ASSERT_EQ(close(fd), 0);
  RecordFile records;
  ASSERT_EQ(records.Open(name, 92), dos::kOk);
  char record[92];
  ASSERT_EQ(records.SeekFar(kPast), dos::kOk);
  ASSERT_EQ(records.Read(record), dos::kOk);
  EXPECT_EQ(std::string(record, 92), last);
  ASSERT_EQ(records.SeekFar(kPast - 1), dos::kOk);
  ASSERT_EQ(records.Read(record), dos::kOk);
  EXPECT_EQ(std::string(record, 92), std::string(92, '\0'));
  EXPECT_EQ(records.Close(), dos::kOk);
}

TEST(RecordFileRead, EmptyLogOpensAndFirstReadIsShort) {
  TempDir dir;
  WriteFileBytes(dir.Join("laston.dat"), "");
  RecordFile records;
  ASSERT_EQ(records.Open(dir.Join("laston.dat"), 92), dos::kOk);
  char record[92];
  ASSERT_EQ(records.Seek(0), dos::kOk);
  EXPECT_EQ(records.Read(record), dos::kReadShort);
}

// Records are read by position from a regular file: a FIFO is refused at
// once, without waiting for its writer, and so is a link to an endless
// device; /dev/null holds no record. The status says which file and why.
TEST(Waits, AFifoOrDeviceCallerLogIsRefusedAtOnce) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.Join("fifo").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", dir.Join("zero").c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", dir.Join("null").c_str()), 0);
  for (const char* name : {"fifo", "zero"}) {
    RecordFile records;
    EXPECT_EQ(records.Open(dir.Join(name), 92), dos::kAccessDenied) << name;
    EXPECT_FALSE(records.is_open()) << name;
    const FileStatus& status = records.status();
    EXPECT_EQ(status.system_error, 0) << name;
    ASSERT_EQ(status.notices.size(), 1u) << name;
    EXPECT_NE(
        status.notices[0].find("records are read from a regular file only"),
        std::string::npos)
        << status.notices[0];
  }
  RecordFile records;
  ASSERT_EQ(records.Open(dir.Join("null"), 92), dos::kOk);
  char record[92];
  ASSERT_EQ(records.Seek(0), dos::kOk);
  EXPECT_EQ(records.Read(record), dos::kReadShort);
  EXPECT_EQ(records.status().error, dos::kReadShort);
  EXPECT_EQ(records.path(), "/dev/null");
}

}  // namespace
}  // namespace quolvarn
