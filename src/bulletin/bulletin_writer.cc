#include "bulletin/bulletin_writer.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/bulletin_sink.h"
#include "bulletin/header_styles.h"
#include "bulletin/rip_bulletin.h"
#include "config/settings_advice.h"
#include "report/failure_stop.h"
#include "text/cp437_picture.h"

namespace quolvarn {
namespace {

constexpr int kMaxCallerRows = 10;
constexpr size_t kMaxPieceLength = 255;

// The table's box drawing, spelt with the glyphs the bulletin shows.
constexpr Cp437GlyphSet kBoxGlyphs = {u8" │┌┬┐└┴┘─"};
constexpr auto kBarText = ToCp437Text<1>(u8"│", kBoxGlyphs);
constexpr auto kTopBorderText = ToCp437Text<65>(
    u8"                ┌───────┬───────────────────────┬────────┬──────┐",
    kBoxGlyphs);
constexpr auto kBottomBorderText = ToCp437Text<65>(
    u8"                └───────┴───────────────────────┴────────┴──────┘",
    kBoxGlyphs);
constexpr std::string_view kBar = kBarText.view();
constexpr std::string_view kTopBorder = kTopBorderText.view();
constexpr std::string_view kBottomBorder = kBottomBorderText.view();
static_assert(kTopBorder.size() == 16 + 49 && kBottomBorder.size() == 16 + 49);

// Appends one piece the writer composes: a colour with its bar, or a run
// of constants and colours that goes to the file in one write. A piece
// holds at most 255 characters, as the bulletins have always had it; the
// rest of a longer one is lost. (The caller's texts and the file name are
// never pieces: they stay whole.)
void AppendPiece(std::string& text,
                 std::initializer_list<std::string_view> parts) {
  const size_t start = text.size();
  for (std::string_view part : parts) text += part;
  if (text.size() - start > kMaxPieceLength) {
    text.resize(start + kMaxPieceLength);
  }
}

// Appends `field` whole, then the spaces that fill it up to `width`; none
// when it is as long or longer (it is never cut).
void AppendFilled(std::string& text, std::string_view field, size_t width) {
  text.append(field);
  if (field.size() < width) text.append(width - field.size(), ' ');
}

// A colour is written as a PipeCode: this bar, then the configured text.
// (A colour with its bar is a piece of its own, cut at 255; but it is only
// ever written inside a longer piece, whose own cut comes first.)
constexpr std::string_view kPipe = "|";

// The table's rows for a configured count: 10 for 0 or above 10, none for
// a negative count, else the count.
int CallerRows(int16_t number_of_callers) {
  if (number_of_callers < 0) return 0;
  if (number_of_callers == 0 || number_of_callers > kMaxCallerRows) {
    return kMaxCallerRows;
  }
  return number_of_callers;
}

// The configured style; 10 draws one of 0 to 6, and 0 (configured or
// drawn) gives the pass's own default.
int16_t ChooseHeaderStyle(int16_t configured, int16_t default_style,
                          RandomSource& random) {
  int16_t style = configured;
  if (style == 10) {
    random.Randomize();
    style = static_cast<int16_t>(random.Random(7));
  }
  return style == 0 ? default_style : style;
}

// "NN% Completed!" at the top left of the console, shown at once: nothing
// else in the pass would draw it, and the next pass or the closing screen
// soon covers it. A console nobody sees is not drawn on; Ctrl-Break is
// honoured here all the same.
void WriteProgress(Console& console, int percent) {
  if (!console.visible()) {
    console.CheckBreak();
    return;
  }
  console.MoveCursor(1, 1);
  console.WriteLine(std::to_string(percent) + "% Completed!");
  console.Refresh();
}

// A line of the console's own, drawn only where somebody sees it.
void WriteConsoleLine(Console& console, std::string_view text) {
  if (console.visible()) {
    console.WriteLine(text);
  } else {
    console.CheckBreak();
  }
}

// The parts of a table row that are the same in every row, each composed
// piece cut at 255 characters: a row is these joined with the caller's
// texts (whole) and their fill spaces. Made once a bulletin, side by side
// in one text.
class RowParts {
 public:
  explicit RowParts(const Settings& s) {
    // Every cell border is FrameColor followed by the bar, joined whole: a
    // piece is cut where its joined parts reach 255, however they are
    // grouped.
    std::string frame_bar(kPipe);
    frame_bar += s.frame_color;
    frame_bar += kBar;
    // Room for everything the pieces join, before any is cut.
    text_.reserve(7 * frame_bar.size() + s.baud_color.size() +
                  3 * s.background_color.size() + s.name_color.size() +
                  s.time_color.size() + s.new_color.size() + 64);
    size_t ends[5];
    // Baud: the colour before the background, the space after both.
    AppendPiece(text_, {"                ", frame_bar, kPipe, s.baud_color,
                        kPipe, s.background_color, " "});
    ends[0] = text_.size();
    // Handle: no leading space.
    AppendPiece(text_, {" ", frame_bar});
    AppendPiece(text_, {kPipe, s.name_color, kPipe, s.background_color});
    ends[1] = text_.size();
    // Time: the space stands between TimeColor and BackgroundColor.
    AppendPiece(text_, {frame_bar, kPipe, s.time_color, " ", kPipe,
                        s.background_color});
    ends[2] = text_.size();
    // New?: the blank cell carries no NewColor.
    AppendPiece(text_, {frame_bar});
    AppendPiece(text_, {kPipe, s.new_color, " Yes  ", frame_bar});
    text_ += "\r\n";
    ends[3] = text_.size();
    AppendPiece(text_, {frame_bar});
    AppendPiece(text_, {"      ", frame_bar});
    text_ += "\r\n";
    ends[4] = text_.size();
    // Seen only now that the text is whole and stays where it is.
    const std::string_view text = text_;
    baud = text.substr(0, ends[0]);
    handle = text.substr(ends[0], ends[1] - ends[0]);
    time = text.substr(ends[1], ends[2] - ends[1]);
    is_new = text.substr(ends[2], ends[3] - ends[2]);
    not_new = text.substr(ends[3], ends[4] - ends[3]);
  }
  RowParts(const RowParts&) = delete;
  RowParts& operator=(const RowParts&) = delete;

  std::string_view baud;     // up to the Baud text
  std::string_view handle;   // from the Baud cell's end to the Handle text
  std::string_view time;     // from the Handle cell's end to the Time text
  std::string_view is_new;   // the rest of a row of a new caller, CR LF too
  std::string_view not_new;  // the same for any other

 private:
  std::string text_;
};

// The longest row `parts` make: the caller's texts at the room of their
// fields.
size_t LongestRow(const RowParts& parts) {
  return parts.baud.size() + kBaudField.room + parts.handle.size() +
         kHandleField.room + parts.time.size() + kTimeField.room +
         std::max(parts.is_new.size(), parts.not_new.size());
}

// One table row, composed in `row` and written at once: the parts, the
// caller's texts whole, each filled up to its width, then CR LF.
void WriteCallerRow(BulletinSink& bulletin, const RowParts& parts,
                    const CallerRecordView& caller, std::string& row) {
  row.clear();
  row += parts.baud;
  AppendFilled(row, caller.baud, 5);
  row += parts.handle;
  AppendFilled(row, caller.handle, 23);
  row += parts.time;
  AppendFilled(row, caller.time, 7);
  row += caller.is_new == 1 ? parts.is_new : parts.not_new;
  CheckWrite(bulletin.Write(row), bulletin);
}

// What to do when the log ends before the `rows` callers this bulletin
// lists: how many whole records it holds, and the setting that asks for
// more.
std::vector<std::string> ShortLogRemedy(const CallerLog& log, int rows,
                                        const BulletinSink& bulletin) {
  const std::optional<int64_t> records = WholeRecords(log);
  if (!records) return {};
  return {"the caller log holds " + std::to_string(*records) +
          (*records == 1 ? " whole record" : " whole records") + ", " +
          std::string(BulletinObject(bulletin)) + " lists " +
          std::to_string(rows) +
          (*records > 0 ? ": set Number of Callers (line 11 of QUOLVARN.CFG) "
                          "to " +
                              std::to_string(*records) + " or less"
                        : std::string())};
}

// The body both bulletins share, from the header block to closing the
// file: the caller log is open at its first record, `rows` callers are
// read from it, and it is closed before the footer. `style` is the header
// style chosen; `settings` name the file for the operator's advice.
void WriteBody(Console& console, const Settings& settings, int16_t style,
               CallerLog& log, BulletinSink& bulletin, int rows) {
  if (style >= 1 && style <= 7) WriteHeaderStyle(bulletin, style);

  // The heading, each row and the footer are composed in turn in one text,
  // with room for the longest: the heading and the footer are two pieces
  // and their ends each.
  const RowParts parts(settings);
  std::string text;
  text.reserve(std::max(LongestRow(parts), 2 * kMaxPieceLength + 32));

  // The column heading (composed as two writes), then the top border, in
  // one write.
  AppendPiece(text,
              {"                   ", kPipe, settings.background_color, kPipe,
               settings.header_color, "Baud           Handle          "});
  text += " Time    New?\r\n";
  AppendPiece(text, {kPipe, settings.frame_color, kTopBorder});
  text += "\r\n";
  CheckWrite(bulletin.Write(text), bulletin);

  WriteConsoleLine(console, "Please Wait...");
  WriteConsoleLine(console, "Accessing User Database...");

  for (int index = 0; index < rows; ++index) {
    const std::optional<CallerRecordView> caller =
        ReadCaller(log, static_cast<int16_t>(index));
    if (!caller) [[unlikely]] {
      StopOnShortLog(log, static_cast<int16_t>(index),
                     ShortLogRemedy(log, rows, bulletin));
    }
    WriteProgress(console, (index + 1) * 100 / rows);
    WriteCallerRow(bulletin, parts, *caller, text);
  }
  // The run is complete, whatever the count was.
  WriteProgress(console, 100);

  CloseCallerLog(log);

  // The bottom border, the credit line, an empty line and the pause code.
  text.clear();
  AppendPiece(text, {kPipe, settings.frame_color, kBottomBorder});
  text += "\r\n";
  AppendPiece(text, {"                  ", kPipe, settings.credit_line_color,
                     "Last Callers Program from Quillmoor Software"});
  text += "\r\n\r\n %PA\r\n";
  CheckWrite(bulletin.Write(text), bulletin);
  // May wait for another run writing the same file in place.
  if (const DosError result = bulletin.Close(); result != dos::kOk) {
    StopOnFile(result, BulletinTask("finish", bulletin), bulletin,
               ScreenNameAdvice(settings), &console);
  }
}

// Starts the bulletin `name`.
void CreateBulletin(Console& console, const Settings& settings,
                    const std::string& name, BulletinSink& bulletin) {
  if (const DosError result = bulletin.Create(name); result != dos::kOk) {
    StopOnFile(result, BulletinTask("create", bulletin), bulletin,
               ScreenNameAdvice(settings), &console);
  }
}

}  // namespace

// Each pass keeps what it makes of the settings (the colours with their
// bars, the clamped count, the file name, the style used) in values of its
// own; the settings stay as they were given.

void WriteAscBulletin(Console& console, const Settings& settings,
                      CallerLog& log, BulletinSink& bulletin,
                      RandomSource& random) {
  const int rows = CallerRows(settings.number_of_callers);
  CreateBulletin(console, settings, settings.screen_name + ".ASC", bulletin);
  // A configured or drawn 0 gives style 4, so a random choice never gives
  // style 7 here.
  const int16_t style = ChooseHeaderStyle(settings.header_number, 4, random);
  ReopenCallerLog(log);
  WriteBody(console, settings, style, log, bulletin, rows);
}

void WriteRipBulletin(Console& console, const Settings& settings,
                      CallerLog& log, BulletinSink& bulletin,
                      RandomSource& random) {
  // The same rows as the .ASC bulletin.
  const int rows = CallerRows(settings.number_of_callers);
  CreateBulletin(console, settings, settings.screen_name + ".RIP", bulletin);
  // A configured or drawn 0 gives style 7: every style has the same chance.
  const int16_t style = ChooseHeaderStyle(settings.header_number, 7, random);
  ReopenCallerLog(log);
  WriteRipPreamble(bulletin);
  WriteConsoleLine(console, "Creating Rip Screen...");
  WriteBody(console, settings, style, log, bulletin, rows);
}

}  // namespace quolvarn
