#include "config/config_editor.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "config/input_field.h"
#include "files/files.h"
#include "report/failure_stop.h"
#include "text/cp437_picture.h"

namespace quolvarn {
namespace {

// The form's box drawing and the empty field's dots, spelt with the glyphs
// they show; each text of one glyph has a zero byte behind it.
constexpr Cp437GlyphSet kFormGlyphs = {u8"┌┐└┘│─·"};
constexpr auto kTopLeftText = ToCp437Text<2>(u8"┌", kFormGlyphs);
constexpr auto kTopRightText = ToCp437Text<2>(u8"┐", kFormGlyphs);
constexpr auto kBottomLeftText = ToCp437Text<2>(u8"└", kFormGlyphs);
constexpr auto kBottomRightText = ToCp437Text<2>(u8"┘", kFormGlyphs);
constexpr auto kVerticalText = ToCp437Text<2>(u8"│", kFormGlyphs);
constexpr auto kFieldFillText = ToCp437Text<2>(u8"·", kFormGlyphs);
constexpr const char* kTopLeft = kTopLeftText.bytes.data();
constexpr const char* kTopRight = kTopRightText.bytes.data();
constexpr const char* kBottomLeft = kBottomLeftText.bytes.data();
constexpr const char* kBottomRight = kBottomRightText.bytes.data();
constexpr const char* kVertical = kVerticalText.bytes.data();
constexpr const char* kFieldFill = kFieldFillText.bytes.data();
constexpr char kHorizontal = ToCp437Text<1>(u8"─", kFormGlyphs).bytes[0];

constexpr int kFrameColor = 8;
constexpr int kTitleColor = 13;
constexpr int kLabelColor = 5;
constexpr int kFieldForeground = 7;
constexpr int kFieldBackground = 0;
constexpr int kMessageColor = 13;
constexpr int kInnerWidth = 53;  // columns 10 to 62
constexpr int kFirstFieldRow = 5;
constexpr std::string_view kIndent = "        ";  // the box starts in column 9

struct FieldSpec {
  std::string_view label;
  int16_t x;
  int16_t max_len;
  char mode;
};

// Top to bottom, in the order of the file's lines; each field starts in the
// column right after its label's colon.
constexpr std::array<FieldSpec, 12> kFields = {{
    {"Data Directory:", 26, 36, '.'},
    {"Screen Name & Path:", 30, 32, '.'},
    {"Header Color:", 24, 2, 'N'},
    {"Frame Color:", 23, 2, 'N'},
    {"Name Color:", 22, 2, 'N'},
    {"Time Color:", 22, 2, 'N'},
    {"Baud Color:", 22, 2, 'N'},
    {"New Color:", 21, 2, 'N'},
    {"BackGround Color:", 28, 2, 'N'},
    {"Credit Line Color:", 29, 2, 'N'},
    {"Number of Callers:", 29, 2, 'N'},
    {"Header Number:", 25, 1, 'N'},
}};
constexpr size_t kBackgroundField = 8;

void DrawBorder(Console& console, const char* left, const char* right) {
  console.SetTextColor(kFrameColor);
  console.WriteLine(std::string(kIndent) + left +
                    std::string(kInnerWidth, kHorizontal) + right);
}

// The text in `color` between the box's sides, padded to the inner width.
void DrawInnerRow(Console& console, std::string_view lead,
                  std::string_view text, int color) {
  console.SetTextColor(kFrameColor);
  console.Write(std::string(kIndent) + kVertical + std::string(lead));
  console.SetTextColor(color);
  std::string padded(text);
  padded.resize(kInnerWidth - lead.size(), ' ');
  console.Write(padded);
  console.SetTextColor(kFrameColor);
  console.WriteLine(kVertical);
}

void DrawForm(Console& console) {
  DrawBorder(console, kTopLeft, kTopRight);
  DrawInnerRow(console, "",
               "              Make Configuration Utility             ",
               kTitleColor);
  DrawBorder(console, kBottomLeft, kBottomRight);

  DrawBorder(console, kTopLeft, kTopRight);
  for (const FieldSpec& field : kFields) {
    DrawInnerRow(console, " ", field.label, kLabelColor);
  }
  DrawBorder(console, kBottomLeft, kBottomRight);
}

// The twelve fields typed in turn, as the file gets them: DataDirectory,
// ScreenName, the eight colours, and the Number of Callers and Header
// Number kept as the text typed.
std::array<std::string, kFields.size()> AskFields(Console& console,
                                                  Diagnostics* echo) {
  std::array<std::string, kFields.size()> values;
  for (size_t i = 0; i < kFields.size(); ++i) {
    const FieldSpec& field = kFields[i];
    if (echo != nullptr) echo->Echo(std::string(field.label) + " ");
    // Named for the operator when the keys run out while it waits.
    std::string_view name = field.label;
    if (name.ends_with(':')) name.remove_suffix(1);
    console.NameKeyWait(
        "the form waited for " + std::string(name) + " (field " +
        std::to_string(i + 1) + " of " + std::to_string(kFields.size()) +
        "): " + std::string(kConfigFileName) + " is not written");
    InputField(console,
               {.x = field.x,
                .y = static_cast<int16_t>(kFirstFieldRow + i),
                .max_len = field.max_len,
                .foreground = kFieldForeground,
                .background = kFieldBackground,
                .fill = kFieldFill,
                .mode = field.mode,
                .echo = echo},
               values[i]);
    if (i == kBackgroundField) {
      // Black as a background PipeCode is 16; the screen keeps what was
      // typed.
      std::string& background = values[i];
      if (background == "0" || background == "00" || background == "08") {
        background = "16";
      }
    }
  }
  console.NameKeyWait({});
  return values;
}

// Replaces the file at `path` with one line a field; the old file stays
// as it was when any step fails.
void WriteConfigFile(Console& console, Diagnostics& diagnostics,
                     const std::string& path,
                     const std::array<std::string, kFields.size()>& values) {
  constexpr std::string_view kTheFile = "the configuration file";
  TextFile file;
  CheckIo(file.Create(path), console, Writing("create", kTheFile), file);
  for (const std::string& value : values) {
    CheckIo(file.WriteLine(value), Writing("write", kTheFile), file);
  }
  // May wait for another run writing the same file in place.
  CheckIo(file.Close(), console, Writing("finish", kTheFile), file);
  // What finding the name told: a stop tells it in its report.
  for (const std::string& notice : file.notices()) diagnostics.Report(notice);
}

// From behind the Header Number on row 16 down to row 19.
void TellMade(Console& console, Diagnostics* echo) {
  console.WriteLine();
  console.WriteLine();
  console.WriteLine();
  console.SetTextColor(kMessageColor);
  console.WriteLine("Configuration file QUOLVARN.CFG has been made!");
  console.WriteLine();
  if (echo != nullptr) {
    echo->Repeat("Configuration file QUOLVARN.CFG has been made!");
  }
  console.SetTextColor(7);
}

}  // namespace

int RunConfigEditor(Console& console, Diagnostics& diagnostics,
                    const std::string& path) {
  console.ClearScreen();
  DrawForm(console);
  Diagnostics* const echo = diagnostics.prompts_form() ? &diagnostics : nullptr;
  if (echo != nullptr) echo->Repeat("Make Configuration Utility");
  const auto values = AskFields(console, echo);
  WriteConfigFile(console, diagnostics, path, values);
  TellMade(console, echo);
  return kMadeExitCode;
}

}  // namespace quolvarn
