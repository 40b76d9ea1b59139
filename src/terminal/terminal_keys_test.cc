#include "terminal/terminal_keys.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "tests/support/pseudo_terminal.h"
#include "tests/support/wait_until.h"

namespace quolvarn {
namespace {

using ::quolvarn::testing::PseudoTerminal;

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
    text += Describe(keys.ReadKey());
  }
  return text;
}

TEST(TerminalKeysTest, TheTerminalIsRawFromTheStartAndRestoredAfterwards) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  termios before;
  ASSERT_EQ(tcgetattr(pty.slave(), &before), 0);
  {
    TerminalKeys keys(pty.Session());
    termios raw;
    ASSERT_EQ(tcgetattr(pty.slave(), &raw), 0);
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_NE(raw.c_lflag & ISIG, 0u);
  }
  termios after;
  ASSERT_EQ(tcgetattr(pty.slave(), &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
}

TEST(TerminalKeysTest, KeysAsTheTerminalSendsThem) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  TerminalKeys keys(pty.Session());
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
    const size_t count = 1 + std::count(c.keys.begin(), c.keys.end(), ' ');
    EXPECT_EQ(ReadKeys(keys, count), c.keys)
        << ::testing::PrintToString(c.typed);
  }
}

TEST(TerminalKeysTest, AChangeOfSizeEndsTheWait) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  const std::shared_ptr<TerminalSession> session = pty.Session();
  session->WatchResizes();
  TerminalKeys keys(session);
  raise(SIGWINCH);
  // Whoever draws takes the change up; until then every wait ends at once.
  EXPECT_EQ(Describe(keys.ReadKey()), "interrupted");
  EXPECT_EQ(Describe(keys.ReadKey()), "interrupted");
  EXPECT_TRUE(session->TakeResize());
  EXPECT_FALSE(session->TakeResize());
  pty.Type("k");
  EXPECT_EQ(Describe(keys.ReadKey()), "c107");
}

void Ignore(int) {}

TEST(TerminalKeysTest, ASignalEndsTheWaitAndAHangUpEndsTheInput) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ok());
  TerminalKeys keys(pty.Session());

  struct sigaction action = {}, old = {};
  action.sa_handler = Ignore;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &action, &old), 0);
  const pthread_t reader = pthread_self();
  std::atomic<bool> returned{false};
  std::thread signaller([&] {
    // A signal that comes before the reader waits is lost, so it is sent
    // again until the wait has ended. Should the wait not end by a signal,
    // a key ends it after a while: the test then fails instead of hanging.
    const bool ended = testing::WaitUntil([&] {
      if (returned) return true;
      pthread_kill(reader, SIGUSR1);
      return false;
    });
    if (!ended) pty.Type("x");
  });
  const KeyRead key = keys.ReadKey();
  returned = true;
  signaller.join();
  sigaction(SIGUSR1, &old, nullptr);
  EXPECT_EQ(Describe(key), "interrupted");

  // The terminal goes away: the end, for good.
  pty.CloseMaster();
  EXPECT_EQ(ReadKeys(keys, 2), "end end");
}

}  // namespace
}  // namespace quolvarn
