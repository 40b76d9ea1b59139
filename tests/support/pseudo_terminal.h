// A pseudo-terminal for tests of the terminal code: the program's side
// (what a session holds and the keys are read from) and the terminal's side
// (what the test types into).
#ifndef QUOLVARN_TESTS_SUPPORT_PSEUDO_TERMINAL_H_
#define QUOLVARN_TESTS_SUPPORT_PSEUDO_TERMINAL_H_

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "terminal/terminal_session.h"

namespace quolvarn::testing {

class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
  }
  ~PseudoTerminal() {
    CloseMaster();
    if (slave_ >= 0) close(slave_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool ok() const { return master_ >= 0 && slave_ >= 0; }
  // The program's side.
  int slave() const { return slave_; }
  // The terminal's side, what the program writes comes out there.
  int master() const { return master_; }
  // A session on the program's side, with a descriptor of its own.
  std::shared_ptr<TerminalSession> Session() const {
    return std::make_shared<TerminalSession>(dup(slave_));
  }
  void Type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }
  void CloseMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

}  // namespace quolvarn::testing

#endif  // QUOLVARN_TESTS_SUPPORT_PSEUDO_TERMINAL_H_
