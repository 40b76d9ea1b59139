#include "bulletin/bulletin_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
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

// One piece the writer composes: a colour with its bar, or a run of
// constants and colours that goes to the file in one write. A piece holds
// at most 255 characters, as the bulletins have always had it; the rest of
// a longer one is lost. (The caller's texts and the file name are never
// pieces: they stay whole.) Composed at `at`, which has room for
// kMaxPieceLength characters; returns the place after the piece.
char* PutPiece(char* at, std::initializer_list<std::string_view> parts) {
  size_t length = 0;
  for (std::string_view part : parts) {
    const size_t n = std::min(part.size(), kMaxPieceLength - length);
    if (n > 0) std::memcpy(at + length, part.data(), n);
    length += n;
  }
  return at + length;
}

// Copies `text` to `at`, returning the place after it.
char* Put(char* at, std::string_view text) {
  if (text.empty()) return at;  // an empty view may point nowhere
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// The spaces that fill `text` up to `width`; none when it is as long or
// longer (it is never cut).
std::string_view Fill(std::string_view text, size_t width) {
  static constexpr std::string_view kSpaces = "                       ";
  static_assert(kSpaces.size() == 23);
  return text.size() < width ? kSpaces.substr(0, width - text.size())
                             : std::string_view();
}

// Each colour setting becomes a PipeCode: the bar, then the configured text.
void AddColorBars(Settings& settings) {
  for (std::string* color :
       {&settings.background_color, &settings.header_color,
        &settings.frame_color, &settings.name_color, &settings.time_color,
        &settings.baud_color, &settings.new_color,
        &settings.credit_line_color}) {
    // The bar and what fits of the text, as a piece is cut: each byte
    // passes the one before it along, a byte further on.
    if (color->size() >= kMaxPieceLength) color->resize(kMaxPieceLength - 1);
    color->push_back('|');
    char carried = '|';
    for (char& byte : *color) std::swap(carried, byte);
  }
}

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
// piece cut at 255 characters as it is written: the row is these joined
// with the caller's texts (whole) and their fill spaces, one buffer and one
// write a row. `frame_bar` is FrameColor followed by the bar, as every cell
// border is written (joined whole: a piece is cut where its joined parts
// reach 255, however they are grouped).
struct RowParts {
  RowParts(const Settings& s, std::string_view frame_bar) {
    // All five side by side in storage of their own, each a view of its
    // part.
    char* const start = storage_;
    char* at = start;
    // Baud: the colour before the background, the space after both.
    at = PutPiece(at, {"                ", frame_bar, s.baud_color,
                       s.background_color, " "});
    baud = {start, static_cast<size_t>(at - start)};
    // Handle: no leading space.
    char* part = at;
    at = PutPiece(at, {" ", frame_bar});
    at = PutPiece(at, {s.name_color, s.background_color});
    handle = {part, static_cast<size_t>(at - part)};
    // Time: the space stands between TimeColor and BackgroundColor.
    part = at;
    at = PutPiece(at, {frame_bar, s.time_color, " ", s.background_color});
    time = {part, static_cast<size_t>(at - part)};
    // New?: the blank cell carries no NewColor.
    part = at;
    at = PutPiece(at, {frame_bar});
    at = PutPiece(at, {s.new_color, " Yes  ", frame_bar});
    at = PutPiece(at, {"\r\n"});
    is_new = {part, static_cast<size_t>(at - part)};
    part = at;
    at = PutPiece(at, {frame_bar});
    at = PutPiece(at, {"      ", frame_bar});
    at = PutPiece(at, {"\r\n"});
    not_new = {part, static_cast<size_t>(at - part)};
  }
  RowParts(const RowParts&) = delete;
  RowParts& operator=(const RowParts&) = delete;

  std::string_view baud;     // up to the Baud text
  std::string_view handle;   // from the Baud cell's end to the Handle text
  std::string_view time;     // from the Handle cell's end to the Time text
  std::string_view is_new;   // the rest of a row of a new caller, CR LF too
  std::string_view not_new;  // the same for any other

 private:
  // Nine pieces at most, each of at most 255 characters.
  char storage_[9 * kMaxPieceLength];
};

// `count` fill spaces (at most 23) at `at`, where `room` bytes are free:
// where all 23 fit, one copy of a known size, the spaces beyond `count`
// being written over by what follows.
char* PutSpaces(char* at, size_t count, size_t room) {
  static constexpr char kSpaces[23] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                       ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                       ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  if (room >= sizeof kSpaces) {
    std::memcpy(at, kSpaces, sizeof kSpaces);
  } else if (count > 0) {
    std::memcpy(at, kSpaces, count);
  }
  return at + count;
}

// The longest row: every part at its longest, the caller's texts at the
// room of their fields, and the fill spaces.
constexpr size_t kMaxRowLength = 9 * kMaxPieceLength + kHandleField.room +
                                 kBaudField.room + kTimeField.room + 23 + 5 + 7;

// One table row: the parts, the caller's texts whole, each filled up to its
// width, then CR LF, composed in storage of its own.
void WriteCallerRow(BulletinSink& bulletin, const FileTask& task,
                    const RowParts& parts, const CallerRecordView& caller) {
  const std::string_view baud_fill = Fill(caller.baud, 5);
  const std::string_view handle_fill = Fill(caller.handle, 23);
  const std::string_view time_fill = Fill(caller.time, 7);
  const std::string_view end =
      caller.is_new == 1 ? parts.is_new : parts.not_new;
  const size_t length =
      parts.baud.size() + caller.baud.size() + baud_fill.size() +
      parts.handle.size() + caller.handle.size() + handle_fill.size() +
      parts.time.size() + caller.time.size() + time_fill.size() + end.size();
  // A record's texts never pass their rooms; a row made otherwise is
  // composed on the heap.
  char storage[kMaxRowLength];
  std::unique_ptr<char[]> longer;
  if (length > sizeof storage) longer = std::make_unique<char[]>(length);
  char* const row = longer ? longer.get() : storage;
  char* const row_end = row + (longer ? length : sizeof storage);
  char* at = row;
  at = Put(at, parts.baud);
  at = Put(at, caller.baud);
  at = PutSpaces(at, baud_fill.size(), static_cast<size_t>(row_end - at));
  at = Put(at, parts.handle);
  at = Put(at, caller.handle);
  at = PutSpaces(at, handle_fill.size(), static_cast<size_t>(row_end - at));
  at = Put(at, parts.time);
  at = Put(at, caller.time);
  at = PutSpaces(at, time_fill.size(), static_cast<size_t>(row_end - at));
  Put(at, end);
  CheckIo(bulletin.Write(std::string_view(row, length)), task, bulletin);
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
// read from it, and it is closed before the footer.
void WriteBody(Console& console, const Settings& settings, CallerLog& log,
               BulletinSink& bulletin, int rows) {
  if (settings.header_number >= 1 && settings.header_number <= 7) {
    WriteHeaderStyle(bulletin, settings.header_number);
  }

  // The column heading (composed as two writes), then the top border, in
  // one buffer, which the footer takes over: two pieces and their ends.
  char text[2 * kMaxPieceLength + 64];
  char* at = PutPiece(
      text, {"                   ", settings.background_color,
             settings.header_color, "Baud           Handle          "});
  at = Put(at, " Time    New?\r\n");
  at = PutPiece(at, {settings.frame_color, kTopBorder});
  at = Put(at, "\r\n");
  const FileTask write = BulletinTask("write", bulletin);
  CheckIo(
      bulletin.Write(std::string_view(text, static_cast<size_t>(at - text))),
      write, bulletin);

  WriteConsoleLine(console, "Please Wait...");
  WriteConsoleLine(console, "Accessing User Database...");

  const RowParts parts(settings, settings.frame_color + std::string(kBar));
  for (int index = 0; index < rows; ++index) {
    const std::optional<CallerRecordView> caller =
        ReadCaller(log, static_cast<int16_t>(index));
    if (!caller) [[unlikely]] {
      StopOnShortLog(log, static_cast<int16_t>(index),
                     ShortLogRemedy(log, rows, bulletin));
    }
    WriteProgress(console, (index + 1) * 100 / rows);
    WriteCallerRow(bulletin, write, parts, *caller);
  }
  // The run is complete, whatever the count was.
  WriteProgress(console, 100);

  CloseCallerLog(log);

  // The bottom border, the credit line, an empty line and the pause code.
  at = PutPiece(text, {settings.frame_color, kBottomBorder});
  at = Put(at, "\r\n");
  at = PutPiece(at, {"                  ", settings.credit_line_color,
                     "Last Callers Program from Quillmoor Software"});
  at = Put(at, "\r\n\r\n %PA\r\n");
  CheckIo(
      bulletin.Write(std::string_view(text, static_cast<size_t>(at - text))),
      write, bulletin);
  // May wait for another run writing the same file in place.
  if (const DosError result = bulletin.Close(); result != dos::kOk) {
    StopOnFile(result, BulletinTask("finish", bulletin), bulletin,
               ScreenNameAdvice(settings), &console);
  }
}

}  // namespace

void WriteAscBulletin(Console& console, const Settings& configured,
                      CallerLog& log, BulletinSink& bulletin,
                      RandomSource& random) {
  Settings settings = configured;
  AddColorBars(settings);

  const int rows = CallerRows(settings.number_of_callers);

  settings.screen_name += ".ASC";
  // Never over the caller log, whatever name leads to it.
  if (const DosError result =
          bulletin.Create(settings.screen_name, log.file.id());
      result != dos::kOk) {
    StopOnFile(result, BulletinTask("create", bulletin), bulletin,
               ScreenNameAdvice(settings), &console);
  }

  // A configured or drawn 0 gives style 4, so a random choice never gives
  // style 7 here.
  settings.header_number = ChooseHeaderStyle(settings.header_number, 4, random);

  ReopenCallerLog(log);
  WriteBody(console, settings, log, bulletin, rows);
}

void WriteRipBulletin(Console& console, const Settings& configured,
                      CallerLog& log, BulletinSink& bulletin,
                      RandomSource& random) {
  Settings settings = configured;
  AddColorBars(settings);

  // The same rows as the .ASC bulletin.
  const int rows = CallerRows(settings.number_of_callers);

  settings.screen_name += ".RIP";
  if (const DosError result =
          bulletin.Create(settings.screen_name, log.file.id());
      result != dos::kOk) {
    StopOnFile(result, BulletinTask("create", bulletin), bulletin,
               ScreenNameAdvice(settings), &console);
  }

  // A configured or drawn 0 gives style 7: every style has the same chance.
  settings.header_number = ChooseHeaderStyle(settings.header_number, 7, random);

  ReopenCallerLog(log);
  WriteRipPreamble(bulletin);
  WriteConsoleLine(console, "Creating Rip Screen...");
  WriteBody(console, settings, log, bulletin, rows);
}

}  // namespace quolvarn
