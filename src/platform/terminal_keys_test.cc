/*
 * Runs TerminalKeys on a pseudo-terminal: the test writes bytes to the master side and the keys
 * are read from the slave side. Describe and ReadKeys turn the results into short text, so that a
 * whole sequence can be compared as one string. The tests cover the setting and restoring of the
 * modes, the decoding, a signal during the wait and a hang-up.
 */
#include "platform/terminal_keys.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace quolvarn {
namespace {

// A pseudo-terminal: the program's side (the keys read it) and the
// terminal's side (the test types into it).
class Pty {
 public:
  Pty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    // The slave can be opened only after grantpt and unlockpt. A failure leaves slave_ at -1,
    // which ok() reports, since a constructor cannot use ASSERT.
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    // With O_NOCTTY the slave does not become the controlling terminal, so tcgetpgrp fails on it
    // and TerminalKeys enters raw mode in its constructor.
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
  }
  ~Pty() {
    CloseMaster();
    if (slave_ >= 0) close(slave_);
  }
  bool ok() const { return master_ >= 0 && slave_ >= 0; }
  int slave() const { return slave_; }
  void Type(const std::string& bytes) {
    // A failed ASSERT returns from Type only; the calling test goes on.
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }
  void CloseMaster() {
    if (master_ >= 0) close(master_);
    // The destructor calls this again after a test has hung up, and -1 keeps it from closing the
    // descriptor twice.
    master_ = -1;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

// A letter for the kind and the value in decimal: code 97 gives "c97", scan code 75 gives "s75".
std::string Describe(const KeyRead& key) {
  char text[8];
  switch (key.kind) {
    case KeyRead::Kind::kCode:
    case KeyRead::Kind::kScan:
      std::snprintf(text, sizeof text, "%c%d",
                    key.kind == KeyRead::Kind::kScan ? 's' : 'c', key.value);
      return text;
    case KeyRead::Kind::kEnd:
      return "end";
    case KeyRead::Kind::kInterrupted:
      return "interrupted";
  }
  return "?";
}

// The next `count` keys, space-separated.
std::string ReadKeys(TerminalKeys& keys, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) text += ' ';
    // Blocks until a key comes, so asking for more keys than were typed would hang the test.
    text += Describe(keys.ReadKey());
  }
  return text;
}

TEST(TerminalKeysTest, RawModeKeepsSignalsAndIsUndoneAfterwards) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  termios before;
  ASSERT_EQ(tcgetattr(pty.slave(), &before), 0);
  {
    // The inner scope ends the object's life, so the modes read after it are those the destructor
    // restored.
    TerminalKeys keys(pty.slave());
    termios raw;
    ASSERT_EQ(tcgetattr(pty.slave(), &raw), 0);
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_NE(raw.c_lflag & ISIG, 0u);
    EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
    EXPECT_EQ(raw.c_cc[VINTR], before.c_cc[VINTR]);
    EXPECT_EQ(raw.c_cc[VSUSP], _POSIX_VDISABLE);
    EXPECT_EQ(raw.c_cc[VMIN], 1);
  }
  termios after;
  ASSERT_EQ(tcgetattr(pty.slave(), &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cc[VSUSP], before.c_cc[VSUSP]);
}

TEST(TerminalKeysTest, KeysAsTheTerminalSendsThem) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  // One object serves all the cases, so a byte left over from one would show up in the next.
  TerminalKeys keys(pty.slave());
  const struct {
    std::string typed;
    std::string keys;
  } kCases[] = {
      {"a", "c97"},
      {"\r", "c13"},  // Enter stays 13 (no CR to LF)
      {"\x7f", "c8"},
      {"\x1b[D", "s75"},
      {"\x1bOP", "s59"},
      {"\x1b", "c27"},  // Escape alone: after the short wait
      {"\xc3\xa4", "c132"},
      {"\x1b[6~x", "s81 c120"},
  };
  for (const auto& c : kCases) {
    pty.Type(c.typed);
    // One key more than there are spaces: "s81 c120" has one space, so two keys are read.
    const size_t count = 1 + std::count(c.keys.begin(), c.keys.end(), ' ');
    EXPECT_EQ(ReadKeys(keys, count), c.keys) << ::testing::PrintToString(c.typed);
  }
}

// An empty handler is needed: SIG_IGN would drop the signal without ending the wait, and the
// default action would end the process.
void Ignore(int) {}

TEST(TerminalKeysTest, ASignalEndsTheWaitAndAHangUpEndsTheInput) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  TerminalKeys keys(pty.slave());

  struct sigaction action = {}, old = {};
  action.sa_handler = Ignore;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &action, &old), 0);
  // The signal is aimed at this thread, the one waiting in poll; sent to the process, it could be
  // handled by the other thread.
  const pthread_t reader = pthread_self();
  std::thread signaller([reader] {
    // Gives the reader time to reach its wait. A signal handled before that would interrupt
    // nothing, and with no key typed the wait would not end.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pthread_kill(reader, SIGUSR1);
  });
  EXPECT_EQ(Describe(keys.ReadKey()), "interrupted");
  signaller.join();
  sigaction(SIGUSR1, &old, nullptr);

  // The terminal goes away: the end, for good.
  pty.CloseMaster();
  // Two reads, because the second must come from the remembered end.
  EXPECT_EQ(ReadKeys(keys, 2), "end end");
}

}  // namespace
}  // namespace quolvarn
