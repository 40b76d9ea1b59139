/*
 * Joins the folder of the running test binary, taken from /proc/self/exe, to file names given as
 * macros. Each path is built on first use and kept in a function-local static, so the returned
 * pointers stay good after the call.
 */
#include "tests/support/built_files.h"

#include <unistd.h>

#include <stdexcept>
#include <string>

namespace quolvarn::testing {
namespace {

// The folder of the running test binary, with a closing '/'.
std::string TestBinaryFolder() {
  char path[4096];
  // readlink writes no closing zero, so the returned length bounds the string.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) throw std::runtime_error("cannot read /proc/self/exe");
  const std::string binary(path, static_cast<size_t>(length));
  // "/b/tests" gives "/b/".
  return binary.substr(0, binary.rfind('/') + 1);
}

const std::string& Folder() {
  static const std::string folder = TestBinaryFolder();
  return folder;
}

}  // namespace

const char* QuolvarnBinary() {
  static const std::string path = Folder() + QUOLVARN_BINARY_NAME;
  return path.c_str();
}

const char* ViewerBinary() {
  static const std::string path = Folder() + QUOLVARN_VIEW_BINARY_NAME;
  return path.c_str();
}

const char* LogMakerBinary() {
  static const std::string path = Folder() + QUOLVARN_MKLOG_BINARY_NAME;
  return path.c_str();
}

const char* FaultShim() {
  static const std::string path = Folder() + QUOLVARN_FAULT_SHIM_NAME;
  return path.c_str();
}

}  // namespace quolvarn::testing
