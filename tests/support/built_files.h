// What the build made for the tests to run: the three programs and the
// fault shim, found beside the test binary itself (the build puts them in
// one folder). A copy of those files in another folder, see
// tests/closed_folder_test.sh, so runs its own copies.
#ifndef QUOLVARN_TESTS_SUPPORT_BUILT_FILES_H_
#define QUOLVARN_TESTS_SUPPORT_BUILT_FILES_H_

namespace quolvarn::testing {

// Absolute paths, the same for the whole run.
const char* QuolvarnBinary();
const char* ViewerBinary();
const char* LogMakerBinary();
const char* FaultShim();

}  // namespace quolvarn::testing

// The names the tests use for them.
#define QUOLVARN_BINARY ::quolvarn::testing::QuolvarnBinary()
#define QUOLVARN_VIEW_BINARY ::quolvarn::testing::ViewerBinary()
#define QUOLVARN_MKLOG_BINARY ::quolvarn::testing::LogMakerBinary()
#define QUOLVARN_FAULT_SHIM ::quolvarn::testing::FaultShim()

#endif  // QUOLVARN_TESTS_SUPPORT_BUILT_FILES_H_
