// A folder of a test's own under the system's temporary folder ($TMPDIR or
// /tmp), made anew for each test and removed with all it holds.
#ifndef QUOLVARN_TESTS_SUPPORT_TEMP_DIR_H_
#define QUOLVARN_TESTS_SUPPORT_TEMP_DIR_H_

#include <string>

namespace quolvarn::testing {

// A fresh directory (mode 0700, as mkdtemp makes it), removed with
// everything in it when this goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string Join(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace quolvarn::testing

#endif  // QUOLVARN_TESTS_SUPPORT_TEMP_DIR_H_
