/*
 * Drives a program inside a private tmux server and reads back its screen, terminal settings and
 * exit code. The constructor writes a shell wrapper into a temporary folder and starts it in a
 * detached session; the wrapper leaves its findings there as files. The other methods either run
 * tmux commands against that server's socket or read those files, polling where the answer comes
 * later. Both the socket name and the folder belong to one session, and the destructor ends the
 * server before it removes the folder.
 */
#include "tests/support/tmux_session.h"

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/built_files.h"
#include "tests/support/wait_until.h"

namespace quolvarn::testing {
namespace {

// Wraps text as one shell word. A single quote has to close the quoting, stand escaped, and open
// it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// Returns standard output only. A command that cannot be started and one that prints nothing both
// give an empty string, so callers treat empty as no answer.
std::string RunShell(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    output.append(buffer, n);
  pclose(pipe);
  return output;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

TmuxSession::TmuxSession(const TmuxOptions& options) {
  // The process id keeps test processes apart, the counter the sessions within one process.
  static std::atomic<int> counter{0};
  socket_ = "quolvarn-test-" + std::to_string(getpid()) + "-" +
            std::to_string(counter++);
  char pattern[] = "/tmp/quolvarn-tmux-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  state_dir_ = pattern;

  std::string program =
      Quote(options.program.empty() ? QUOLVARN_BINARY : options.program);
  for (const std::string& arg : options.args) {
    program += ' ';
    program += Quote(arg);
  }
  std::string env;
  // Each pair is quoted whole, so a value may hold spaces, and `env` in the script receives it as
  // one argument.
  for (const std::string& pair : options.environment) env += Quote(pair) + " ";
  // The wrapper outlives a Ctrl-C sent to the pane (a trap, not an
  // ignore, so the program still gets the signal's default disposition)
  // and records the program's exit code.
  const std::string script =
      "trap : INT\n"
      "cd " +
      Quote(options.directory) + " || exit 1\n" + "stty -a > " +
      Quote(state_dir_ + "/stty_before") + "\n" + "echo $$ > " +
      Quote(state_dir_ + "/shell_pid") + "\n" +
      (options.in_background
           ? "set -m\n" + options.stdin_prefix + " env " + env + program + " " +
                 options.redirections + " &\nwait $!\n"
           : options.stdin_prefix + " env " + env + program + " " +
                 options.redirections + "\n") +
      "code=$?\n" + "stty -a > " + Quote(state_dir_ + "/stty_after") + "\n" +
      "echo $code > " + Quote(state_dir_ + "/exit_code.tmp") + "\n" + "mv " +
      Quote(state_dir_ + "/exit_code.tmp") + " " +
      Quote(state_dir_ + "/exit_code") + "\n" + "exec sleep 3600\n";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before tmux starts a shell on it.
  std::ofstream(state_dir_ + "/run.sh") << script;
  // The empty configuration keeps a user's own tmux settings out of the tests, and -d lets the
  // session start without a terminal to attach to.
  Tmux("-f /dev/null new-session -d -x " + std::to_string(options.width) +
       " -y " + std::to_string(options.height) + " sh " +
       Quote(state_dir_ + "/run.sh"));
  Tmux("set-option -g status off");
}

TmuxSession::~TmuxSession() {
  // This also ends the wrapper, which otherwise sleeps on in the pane to keep the last picture.
  Tmux("kill-server");
  std::error_code ignored;
  std::filesystem::remove_all(state_dir_, ignored);
}

std::string TmuxSession::Tmux(const std::string& arguments) const {
  return RunShell("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  std::string arguments = "send-keys";
  for (const std::string& key : keys) {
    arguments += ' ';
    arguments += Quote(key);
  }
  Tmux(arguments);
}

void TmuxSession::SendText(const std::string& text) {
  Tmux("send-keys -l " + Quote(text));
}

bool TmuxSession::Resize(int width, int height) {
  Tmux("resize-window -x " + std::to_string(width) + " -y " +
       std::to_string(height));
  // tmux gives the pane's terminal its new size a little later: awaited
  // there, where the program asks.
  const std::string size =
      std::to_string(height) + " " + std::to_string(width) + "\n";
  return WaitUntil(
      [&] {
        return RunShell("stty size -F " + Quote(PaneTty()) + " 2>/dev/null") ==
               size;
      },
      5000, 10);
}

std::string TmuxSession::PaneTty() const {
  const std::string tty = Tmux("display-message -p '#{pane_tty}'");
  // The line end is cut off because the name goes into further commands as a quoted word.
  return tty.substr(0, tty.find('\n'));
}

std::string TmuxSession::Capture(bool escapes) const {
  return Tmux(std::string("capture-pane -p") + (escapes ? " -e" : ""));
}

bool TmuxSession::WaitFor(const std::function<bool(const std::string&)>& done,
                          int timeout_ms, bool escapes) const {
  return WaitUntil([&] { return done(Capture(escapes)); }, timeout_ms, 20);
}

bool TmuxSession::WaitForText(const std::string& text, int timeout_ms) const {
  return WaitFor(
      [&](const std::string& screen) {
        return screen.find(text) != std::string::npos;
      },
      timeout_ms);
}

std::optional<int> TmuxSession::WaitForExit(int timeout_ms) const {
  const std::string path = state_dir_ + "/exit_code";
  // The wrapper writes the code under another name and then renames it, so once this file exists
  // it holds the whole number.
  if (!WaitUntil([&] { return std::filesystem::exists(path); }, timeout_ms,
                 20)) {
    return std::nullopt;
  }
  return std::stoi(ReadWhole(path));
}

std::string TmuxSession::SttyBefore() const {
  return ReadWhole(state_dir_ + "/stty_before");
}

std::string TmuxSession::SttyAfter() const {
  return ReadWhole(state_dir_ + "/stty_after");
}

std::string TmuxSession::SttyNow() const {
  return RunShell("stty -a -F " + Quote(PaneTty()) + " 2>/dev/null");
}

std::pair<int, int> TmuxSession::CursorPosition() const {
  const std::string text = Tmux("display-message -p '#{cursor_x} #{cursor_y}'");
  // These stay -1 when tmux gives no answer.
  int x = -1, y = -1;
  std::sscanf(text.c_str(), "%d %d", &x, &y);
  return {x, y};
}

int TmuxSession::ProgramPid(int timeout_ms) const {
  int pid = 0;
  WaitUntil(
      [&] {
        // The file is missing or empty until the wrapper has got that far; the next try looks
        // again.
        const std::string shell = ReadWhole(state_dir_ + "/shell_pid");
        if (shell.empty()) return false;
        // Looks among the wrapper's children for the exact name quolvarn. `env` replaces itself
        // with the program and keeps its pid, so nothing matches until that has happened. A
        // program of another name is not found, and the result is 0 after the time-out.
        const std::string pids =
            RunShell("pgrep -P " + std::to_string(std::stoi(shell)) +
                     " -x quolvarn 2>/dev/null");
        if (!pids.empty()) pid = std::stoi(pids);
        return pid != 0;
      },
      timeout_ms, 10);
  return pid;
}

// Empty rows in the middle are kept; the line end after the last row adds no further one.
std::vector<std::string> SplitRows(const std::string& capture) {
  std::vector<std::string> rows;
  std::string row;
  std::istringstream in(capture);
  while (std::getline(in, row)) rows.push_back(row);
  return rows;
}

}  // namespace quolvarn::testing
