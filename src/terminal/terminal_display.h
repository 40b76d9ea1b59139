// The console model drawn on a terminal: the renderer keeps its own picture
// of what the terminal shows and sends only the difference, a frame in one
// write, with the colours of the model's DAC in 24-bit, 256 or 16 colours.
#ifndef QUOLVARN_TERMINAL_TERMINAL_DISPLAY_H_
#define QUOLVARN_TERMINAL_TERMINAL_DISPLAY_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "terminal/terminal_session.h"

namespace quolvarn {

enum class ColorDepth { k16, k256, kTrueColor };

// TERM unset or empty: a plain ANSI terminal, 16. Else COLORTERM
// "truecolor" or "24bit": 24-bit; a TERM naming 256color: 256; anything
// else 16. Either may be null (unset).
ColorDepth ColorDepthFor(const char* term, const char* colorterm);

struct TerminalSize {
  int rows = 25;
  int columns = 80;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// Where a renderer's bytes go and what it learns of the terminal: the real
// one on a file descriptor, or a recorder in tests.
class TerminalDevice {
 public:
  virtual ~TerminalDevice() = default;
  // Sends all of `bytes` (one frame).
  virtual void Write(std::string_view bytes) = 0;
  virtual TerminalSize Size() = 0;
  // Whether the terminal changed size since the last call, even when it
  // has its old size again: it may have moved what it shows.
  virtual bool Resized() = 0;
};

// The terminal of a session (normally /dev/tty); its modes are the
// session's business.
class TtyDevice final : public TerminalDevice {
 public:
  explicit TtyDevice(std::shared_ptr<TerminalSession> terminal)
      : terminal_(std::move(terminal)) {}

  // One write(), continued after a signal or a partial write; given up on
  // a real error (a terminal that has gone away).
  void Write(std::string_view bytes) override;
  // The window size; 25 x 80 when the terminal does not tell.
  TerminalSize Size() override;
  bool Resized() override { return terminal_->TakeResize(); }

 private:
  std::shared_ptr<TerminalSession> terminal_;
};

class TerminalDisplay final : public Display {
 public:
  TerminalDisplay(std::unique_ptr<TerminalDevice> device, ColorDepth depth);

  // The terminal's rows when the display was made.
  int Rows() const override { return rows_; }
  // The cursor is hidden while a frame is drawn, then shown at the model's
  // cursor.
  void Show(const Console& console) override;
  // The cursor is hidden at the first change and stays hidden from frame to
  // frame (it would flicker), until a frame of Show(); while hidden it is
  // not moved to the model's cursor, which Show() does.
  void ShowMoving(const Console& console) override;
  // Sent as BEL with the next frame.
  void Beep() override { bell_ = true; }
  // Sends a pending BEL, resets the attributes and shows the cursor (left
  // at the model's cursor by the last frame). Nothing is drawn after it.
  void Finish() override;

 private:
  // A colour as the terminal is told it: 24-bit RGB, or a palette index.
  using TermColor = uint32_t;
  static constexpr TermColor kUnknown = 0xFFFFFFFF;

  // What one cell shows. A blank (space, 0, 255) shows no foreground: its
  // glyph is a space, its foreground and blink are cleared, so that blanks
  // compare by background alone.
  struct Shown {
    uint8_t glyph = ' ';
    bool blink = false;
    TermColor fg = kUnknown;
    TermColor bg = kUnknown;
    friend bool operator==(const Shown&, const Shown&) = default;
  };

  TermColor Resolve(const Rgb6& rgb) const;
  Shown Want(const Cell& cell) const;
  void ResolvePalette(const DacPalette& dac);
  // Sets the attributes for `cell`: background only for a blank.
  void Pen(const Shown& cell);
  void AppendColor(bool foreground, TermColor color);
  void MoveTo(int column, int row);
  // MoveTo(), or over a short gap of blanks by writing them again.
  void StepTo(const Shown* shown, int column, int row);
  void DrawRow(const Console& console, int row, int columns);
  void Draw(const Console& console, bool cursor_visible);
  void ClearArea(const Console& console);

  std::unique_ptr<TerminalDevice> device_;
  ColorDepth depth_;
  int rows_;
  TerminalSize size_;
  std::vector<Shown> shown_;  // Console::kColumns per row, model's rows
  bool first_frame_ = true;
  bool shown_once_ = false;
  uint64_t shown_generation_ = 0;
  bool bell_ = false;
  bool finished_ = false;
  std::array<TermColor, 16> fg_colors_{};
  std::array<TermColor, 8> bg_colors_{};

  // The terminal's state as the bytes sent so far leave it.
  Shown pen_;  // fg, bg, blink in force; kUnknown at first
  bool pen_known_ = false;
  int cursor_column_ = 0;  // 0: not known (at first, after the last column)
  int cursor_row_ = 0;
  bool cursor_hidden_ = false;
  std::string out_;  // the frame being built
};

}  // namespace quolvarn

#endif  // QUOLVARN_TERMINAL_TERMINAL_DISPLAY_H_
