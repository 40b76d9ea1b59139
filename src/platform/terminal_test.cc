/*
 * Checks that StreamKeys passes a pipe's bytes through unchanged and that OpenPlatform goes
 * headless for each unusable TERM. ScopedTerm changes the environment of the whole process and
 * puts it back when its scope ends.
 */
#include "platform/terminal.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace quolvarn {
namespace {

TEST(StreamKeysTest, APipeGivesItsBytesAsTheyAre) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string bytes = "\x1b[A\x7f\r\xff";
  ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()),
            static_cast<ssize_t>(bytes.size()));
  // With the writing end closed, the read after the six bytes returns 0, which is kEnd; left open,
  // it would block.
  close(fds[1]);
  StreamKeys keys(fds[0]);
  for (char c : bytes) {
    const KeyRead key = keys.ReadKey();
    EXPECT_EQ(key.kind, KeyRead::Kind::kCode);
    // Where char is signed, \xff would compare as -1 and not as 255.
    EXPECT_EQ(key.value, static_cast<uint8_t>(c));
  }
  EXPECT_EQ(keys.ReadKey().kind, KeyRead::Kind::kEnd);
  close(fds[0]);
}

// Sets TERM for one scope.
class ScopedTerm {
 public:
  explicit ScopedTerm(const char* value) {
    // Copied, because the pointer from getenv may not survive the setenv or unsetenv that follows.
    if (const char* old = getenv("TERM")) old_ = old;
    if (value == nullptr) {
      unsetenv("TERM");
    } else {
      setenv("TERM", value, 1);
    }
  }
  ~ScopedTerm() {
    if (old_) {
      setenv("TERM", old_->c_str(), 1);
    } else {
      unsetenv("TERM");
    }
  }

 private:
  // Empty when TERM was unset, which differs from TERM set to an empty string.
  std::optional<std::string> old_;
};

TEST(OpenPlatformTest, HeadlessWithoutAUsableTerminalType) {
  for (const char* term : {static_cast<const char*>(nullptr), "", "dumb"}) {
    ScopedTerm scoped(term);
    const Platform platform = OpenPlatform();
    EXPECT_NE(dynamic_cast<HeadlessDisplay*>(platform.display.get()), nullptr)
        << (term ? term : "(unset)");
    EXPECT_NE(dynamic_cast<VirtualClock*>(platform.clock.get()), nullptr)
        << (term ? term : "(unset)");
  }
}

}  // namespace
}  // namespace quolvarn
