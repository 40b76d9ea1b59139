// The built program on a real terminal: a tmux server of its own, one
// window of the given size running the program through a small wrapper
// that records `stty -a` before and after and the exit code, then keeps
// the pane open so the last picture can be read back.
#ifndef QUOLVARN_TESTS_SUPPORT_TMUX_SESSION_H_
#define QUOLVARN_TESTS_SUPPORT_TMUX_SESSION_H_

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quolvarn::testing {

struct TmuxOptions {
  std::string directory;          // working directory of the program
  std::vector<std::string> args;  // arguments of quolvarn
  std::string program;            // the built program; empty: quolvarn
  int width = 80;
  int height = 25;
  // Extra NAME=value pairs; TERM is tmux's own (256 colours) unless given.
  std::vector<std::string> environment;
  // A shell fragment placed before the program, e.g. "printf x |".
  std::string stdin_prefix;
  // Redirections placed after the program, e.g. "</dev/null >log 2>&1".
  std::string redirections;
  // Started as a background job of a shell with job control (`prog &`), in
  // a process group other than the terminal's foreground one.
  bool in_background = false;
};

class TmuxSession {
 public:
  explicit TmuxSession(const TmuxOptions& options);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // tmux send-keys: key names such as "Enter", "C-c", "Left", "BSpace".
  void SendKeys(const std::vector<std::string>& keys);
  // tmux send-keys -l: the text typed as it stands.
  void SendText(const std::string& text);
  // The window gets a new size, and once the pane's terminal has it too,
  // this returns (false when it did not come). tmux rewraps the lines it
  // shows, as most terminals do.
  bool Resize(int width, int height);
  // The visible pane: capture-pane -p, with -e for colours when asked.
  std::string Capture(bool escapes = false) const;
  // Polls the pane until `done` holds; false after `timeout_ms`.
  bool WaitFor(const std::function<bool(const std::string&)>& done,
               int timeout_ms = 10000, bool escapes = false) const;
  bool WaitForText(const std::string& text, int timeout_ms = 10000) const;
  // The program's exit code once it has ended; nullopt on time-out.
  std::optional<int> WaitForExit(int timeout_ms = 20000) const;
  // `stty -a` of the pane's terminal before and after the program.
  std::string SttyBefore() const;
  std::string SttyAfter() const;
  // `stty -a` of the pane's terminal now, while the program runs.
  std::string SttyNow() const;
  // The cursor's place after the program, 0-based (tmux's #{cursor_x/y}).
  std::pair<int, int> CursorPosition() const;
  // The pid of the program itself (for sending signals), 0 if unknown.
  int ProgramPid(int timeout_ms = 5000) const;

 private:
  std::string Tmux(const std::string& arguments) const;
  // The device of the pane's terminal, e.g. /dev/pts/3.
  std::string PaneTty() const;

  std::string socket_;
  std::string state_dir_;
};

// Splits a capture into its rows.
std::vector<std::string> SplitRows(const std::string& capture);

}  // namespace quolvarn::testing

#endif  // QUOLVARN_TESTS_SUPPORT_TMUX_SESSION_H_
