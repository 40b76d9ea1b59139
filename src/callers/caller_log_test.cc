#include "callers/caller_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/program_exit.h"
#include "tests/support/caller_records.h"
#include "tests/support/run_binary.h"

namespace quolvarn {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// One record exactly as the host lays it out; `room_fill` is what the host
// may leave behind each text's characters.
std::string Record(const std::string& handle, const std::string& baud,
                   const std::string& time, uint8_t is_new,
                   char room_fill = '\0') {
  // The helper takes the speed before the handle, unlike this function's own parameters.
  std::string bytes =
      testing::CallerRecordBytes({baud, handle, time, is_new}, room_fill);
  // Byte 0 lies before the handle's length byte at offset 4, so a value here must not show up in
  // any field that is read.
  bytes[0] = 'H';
  return bytes;
}

class CallerLogFile : public ::testing::Test {
 protected:
  void SetUp() override { data_directory_ = board_.path() + "/"; }

  void WriteLog(const std::string& bytes, const char* name = "laston.dat") {
    WriteFileBytes(board_.Join(name), bytes);
  }

  // OpenCallerLog as the run calls it, stopping on a failure.
  void Open(CallerLog& log) {
    if (const DosError result = OpenCallerLog(log, data_directory_);
        result != dos::kOk) {
      StopOnUnopenedLog(log, {});
    }
  }

  // The exit code of the failure stop that `step` ends in, or 0.
  template <typename Step>
  static int StopCode(Step step) {
    // A stop arrives here as a ProgramExit exception, which lets a test go on after it and compare
    // the code.
    try {
      step();
    } catch (const ProgramExit& exit) {
      return exit.code;
    }
    return 0;
  }

  TempDir board_;
  std::string data_directory_;
  CallerLog log_;
  // Its texts point into the record buffer of the log it was read from, so the next ReadCaller on
  // that log changes what they show.
  CallerRecordView record_;
};

TEST_F(CallerLogFile, ReadsRecordsByIndexAndReopensAtTheStart) {
  WriteLog(Record("First", "2400", "10:00", 1) +
           Record("Second", "9600", "11:00", 0));
  Open(log_);
  EXPECT_EQ(log_.path, board_.Join("laston.dat"));
  record_ = ReadCaller(log_, 1).value();
  EXPECT_EQ(record_.handle, "Second");
  record_ = ReadCaller(log_, 0).value();
  EXPECT_EQ(record_.handle, "First");
  EXPECT_EQ(record_.is_new, 1);
  ReopenCallerLog(log_);
  record_ = ReadCaller(log_, 0).value();
  EXPECT_EQ(record_.baud, "2400");
  CloseCallerLog(log_);
  ReopenCallerLog(log_);  // closed: only opened again
  record_ = ReadCaller(log_, 1).value();
  EXPECT_EQ(record_.time, "11:00");
  CloseCallerLog(log_);
}

TEST_F(CallerLogFile, ShortLogsGiveNoCaller) {
  struct {
    const char* name;
    std::string log;
    int16_t index;
  } cases[] = {
      {"empty log, first read", "", 0},
      {"cut-off last record", Record("A", "1", "1", 1) + std::string(50, 'z'),
       1},
      {"record past the end", Record("A", "1", "1", 1), 1},
      {"highest index", Record("A", "1", "1", 1), 32767},
  };
  for (const auto& c : cases) {
    WriteLog(c.log);
    CallerLog log;
    Open(log);  // an empty or short log opens fine
    EXPECT_FALSE(ReadCaller(log, c.index).has_value()) << c.name;
  }
}

TEST_F(CallerLogFile, MissingLogOrDirectory) {
  WriteLog(Record("A", "1", "1", 1));
  struct {
    const char* name;
    std::string data_directory;
    int code;
  } cases[] = {
      // Without its closing separator the directory runs into the name:
      // <board>laston.dat, which is not there.
      {"no closing separator", board_.path(), DosNumber(dos::kFileNotFound)},
      {"missing directory", board_.Join("gone/"),
       DosNumber(dos::kPathNotFound)},
      {"directory is a file", board_.Join("laston.dat/"),
       DosNumber(dos::kPathNotFound)},
  };
  for (const auto& c : cases) {
    data_directory_ = c.data_directory;
    CallerLog log;
    EXPECT_EQ(StopCode([&] { Open(log); }), c.code) << c.name;
  }
  std::filesystem::remove(board_.Join("laston.dat"));
  data_directory_ = board_.path() + "/";
  EXPECT_EQ(StopCode([&] { Open(log_); }), DosNumber(dos::kFileNotFound));
}

TEST_F(CallerLogFile, UpperCaseNameFromDosIsFound) {
  WriteLog(Record("Upper", "2400", "10:00", 1), "LASTON.DAT");
  Open(log_);
  EXPECT_EQ(log_.path, board_.Join("LASTON.DAT"));
  record_ = ReadCaller(log_, 0).value();
  EXPECT_EQ(record_.handle, "Upper");
}

TEST_F(CallerLogFile, EmptyDataDirectoryIsTheCurrentDirectory) {
  WriteLog(Record("Here", "2400", "10:00", 1));
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(board_.path());
  data_directory_.clear();
  Open(log_);
  record_ = ReadCaller(log_, 0).value();
  std::filesystem::current_path(previous);
  EXPECT_EQ(log_.path, "laston.dat");
  EXPECT_EQ(record_.handle, "Here");
}

// The access mode of the descriptor this process holds on `path`.
int AccessModeOfOpenFile(const std::string& path) {
  // On Linux each entry here is a link named by a descriptor's number and pointing to the file it
  // has open.
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const auto target = std::filesystem::read_symlink(entry.path(), error);
    // A link that cannot be read is passed over through the error code instead of throwing.
    if (error || target != path) continue;
    const int fd = std::stoi(entry.path().filename().string());
    return fcntl(fd, F_GETFL) & O_ACCMODE;
  }
  // No access mode is negative, so -1 can only mean that no descriptor is open on the path.
  return -1;
}

TEST_F(CallerLogFile, OpensReadOnlyAndNeverChangesTheLog) {
  const std::string bytes =
      Record("Reader", "2400", "10:00", 1) + Record("Two", "9600", "", 0);
  WriteLog(bytes);
  const std::string path = board_.Join("laston.dat");
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  struct stat before;
  ASSERT_EQ(stat(path.c_str(), &before), 0);

  // Whether or not permissions stop this user (they do not stop root), the
  // descriptor itself must be read-only.
  Open(log_);
  EXPECT_EQ(AccessModeOfOpenFile(path), O_RDONLY);
  ReopenCallerLog(log_);
  EXPECT_EQ(AccessModeOfOpenFile(path), O_RDONLY);
  record_ = ReadCaller(log_, 1).value();
  EXPECT_EQ(record_.handle, "Two");
  CloseCallerLog(log_);
  // Held for the rest of the run, read-only as well.
  EXPECT_EQ(AccessModeOfOpenFile(path), O_RDONLY);
  log_.held = Descriptor();
  EXPECT_EQ(AccessModeOfOpenFile(path), -1);

  struct stat after;
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_mode & 07777, 0444u);
  EXPECT_EQ(ReadFileBytes(path), bytes);
}

}  // namespace
}  // namespace quolvarn
