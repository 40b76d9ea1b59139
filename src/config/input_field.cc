#include "config/input_field.h"

#include <algorithm>

namespace quolvarn {
namespace {

constexpr uint8_t kCtrlX = 24;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kEnter = 13;
constexpr int kFlashPauseMs = 75;
constexpr int kWipeStepPauseMs = 5;

// Control codes other than Backspace, Enter and Ctrl-X, and everything
// above 'z' (the braces, the bar, the tilde, 127 and the upper half): no
// mode lets them in.
bool IsIgnoredCode(uint8_t code) {
  return (code < 32 && code != kBackspace && code != kEnter) || code > 'z';
}

// For codes 32 to 122.
bool PassesFilter(uint8_t code, char mode) {
  switch (mode) {
    case 'N':
      return code >= '0' && code <= '9';
    case 'A':
      return code == ' ' || (code >= 'A' && code <= 'Z') ||
             (code >= 'a' && code <= 'z');
    default:
      return true;
  }
}

std::string Repeat(std::string_view text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

// One edit of a field, step by step: drawn and flashed, started with the
// initial value, keys taken until it is done, then shown finished.
class FieldEditor {
 public:
  FieldEditor(Console& console, const InputFieldSpec& field)
      : console_(console),
        field_(field),
        width_(std::clamp<int>(field.max_len, 0, 255)),
        fills_(Repeat(field.fill, width_)),
        col_(field.x) {}

  void DrawAndFlash();
  void Start(const std::string& value);
  void TakeKeys();
  void Finish(std::string& value);

 private:
  // Takes one key; false once Enter ends the edit.
  bool TakeKey(uint8_t code);
  void Add(char c);
  void BackspaceStep();
  void Wipe();
  void Echo(std::string_view bytes) {
    if (field_.echo != nullptr) field_.echo->Echo(bytes);
  }

  Console& console_;
  const InputFieldSpec& field_;
  const int width_;
  const std::string fills_;
  // The entry is cells 1 to pos_ - 1; col_ is the screen column of cell
  // pos_.
  std::string entry_;
  int pos_ = 1;
  int col_;
};

void FieldEditor::DrawAndFlash() {
  console_.SetTextColor(field_.foreground);
  console_.SetBackgroundColor(field_.background);
  console_.MoveCursor(field_.x, field_.y);
  console_.Write(fills_);
  // Two blinks: black, the field's colour, black, the field's colour.
  for (int color : {0, field_.foreground, 0, field_.foreground}) {
    console_.Pause(kFlashPauseMs);
    console_.SetTextColor(color);
    console_.MoveCursor(field_.x, field_.y);
    console_.Write(fills_);
  }
}

void FieldEditor::Start(const std::string& value) {
  if (value.empty()) return;
  entry_ = value.substr(0, static_cast<size_t>(width_));
  console_.MoveCursor(field_.x, field_.y);
  console_.Write(entry_);
  Echo(entry_);
  col_ = field_.x + static_cast<int>(entry_.size());
  pos_ = static_cast<int>(entry_.size()) + 1;
}

void FieldEditor::TakeKeys() {
  bool typed = false;
  while (pos_ != width_ + 1) {
    if (!TakeKey(console_.ReadKey())) return;
    typed = true;
  }
  // Filled by its keys: from a file or a pipe, the line end that follows
  // is this field's own.
  if (typed) console_.FieldFilled();
}

bool FieldEditor::TakeKey(uint8_t code) {
  if (code == kCtrlX) {
    Wipe();
  } else if (IsIgnoredCode(code)) {
    // Nothing.
  } else if (code == kBackspace) {
    BackspaceStep();
  } else if (code == kEnter) {
    return false;
  } else if (PassesFilter(code, field_.mode)) {
    Add(static_cast<char>(code));
  }
  return true;
}

void FieldEditor::Add(char c) {
  console_.MoveCursor(col_, field_.y);
  console_.Write(std::string(1, c));
  Echo(std::string(1, c));
  entry_ += c;
  ++col_;
  ++pos_;
}

void FieldEditor::BackspaceStep() {
  if (pos_ > 1) Echo("\b \b");
  col_ = std::max<int>(col_ - 1, field_.x);
  console_.MoveCursor(col_, field_.y);
  console_.Write(field_.fill);
  console_.MoveCursor(col_, field_.y);
  pos_ = std::max(pos_ - 1, 1);
  entry_.resize(static_cast<size_t>(pos_ - 1));
}

// From the end towards the start; the last step falls on the first cell
// even when the entry is already empty.
void FieldEditor::Wipe() {
  for (int steps = pos_; steps > 0; --steps) {
    BackspaceStep();
    console_.Pause(kWipeStepPauseMs);
  }
}

void FieldEditor::Finish(std::string& value) {
  // Only an initial value can hold a CR: Enter is never stored.
  std::erase(entry_, '\r');
  value = entry_;
  Echo("\n");
  console_.MoveCursor(field_.x, field_.y);
  console_.Write(std::string(static_cast<size_t>(width_), ' '));
  console_.MoveCursor(field_.x, field_.y);
  console_.Write(value);
}

}  // namespace

void InputField(Console& console, const InputFieldSpec& field,
                std::string& value) {
  FieldEditor editor(console, field);
  editor.DrawAndFlash();
  editor.Start(value);
  editor.TakeKeys();
  editor.Finish(value);
}

}  // namespace quolvarn
