#include "bulletin/bulletin_writer.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/bulletin_file.h"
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
// pieces: they stay whole.) Added to the end of `line`.
void AddPiece(std::string& line,
              std::initializer_list<std::string_view> parts) {
  size_t room = kMaxPieceLength;
  for (std::string_view part : parts) {
    const size_t n = std::min(part.size(), room);
    line.append(part.data(), n);
    room -= n;
  }
}

std::string Piece(std::initializer_list<std::string_view> parts) {
  std::string piece;
  AddPiece(piece, parts);
  return piece;
}

// The spaces that fill `text` up to `width`; none when it is as long or
// longer (it is never cut).
std::string_view Fill(const std::string& text, size_t width) {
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
    *color = Piece({"|", *color});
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
// soon covers it.
void WriteProgress(Console& console, int percent) {
  console.MoveCursor(1, 1);
  console.WriteLine(std::to_string(percent) + "% Completed!");
  console.Refresh();
}

// One table row, as the writes it is made of: each composed piece cut at
// 255 characters, the caller's texts whole, then CR LF. `row` is the
// storage the rows of a table share; `frame_bar` is FrameColor followed by
// the bar, as every cell border is written (joined whole: a piece is cut
// where its joined parts reach 255, however they are grouped).
void WriteCallerRow(TextFile& bulletin, const Settings& s,
                    std::string_view frame_bar, const CallerRecord& caller,
                    std::string& row) {
  row.clear();
  // Baud: the colour before the background, the space after both.
  AddPiece(row, {"                ", frame_bar, s.baud_color,
                 s.background_color, " "});
  row += caller.baud;
  row += Fill(caller.baud, 5);
  AddPiece(row, {" ", frame_bar});
  // Handle: no leading space.
  AddPiece(row, {s.name_color, s.background_color});
  row += caller.handle;
  row += Fill(caller.handle, 23);
  // Time: the space stands between TimeColor and BackgroundColor.
  AddPiece(row, {frame_bar, s.time_color, " ", s.background_color});
  row += caller.time;
  row += Fill(caller.time, 7);
  AddPiece(row, {frame_bar});
  // New?: the blank cell carries no NewColor.
  if (caller.is_new == 1) {
    AddPiece(row, {s.new_color, " Yes  ", frame_bar});
  } else {
    AddPiece(row, {"      ", frame_bar});
  }
  row += "\r\n";
  CheckIo(bulletin.Write(row), BulletinTask("write", bulletin), bulletin);
}

// The body both bulletins share, from the header block to closing the
// file: the caller log is open at its first record, `rows` callers are
// read from it, and it is closed before the footer.
void WriteBody(Console& console, const Settings& settings, CallerLog& log,
               TextFile& bulletin, int rows) {
  if (settings.header_number >= 1 && settings.header_number <= 7) {
    WriteHeaderStyle(bulletin, settings.header_number);
  }

  // The column heading in two writes, then the top border.
  CheckIo(bulletin.Write(Piece(
              {"                   ", settings.background_color,
               settings.header_color, "Baud           Handle          "})),
          BulletinTask("write", bulletin), bulletin);
  CheckIo(bulletin.WriteLine(" Time    New?"), BulletinTask("write", bulletin),
          bulletin);
  CheckIo(bulletin.WriteLine(Piece({settings.frame_color, kTopBorder})),
          BulletinTask("write", bulletin), bulletin);

  console.WriteLine("Please Wait...");
  console.WriteLine("Accessing User Database...");

  log.rows_listed = rows;
  log.listed_by = BulletinObject(bulletin);
  CallerRecord caller;
  std::string row;
  const std::string frame_bar = settings.frame_color + std::string(kBar);
  for (int index = 0; index < rows; ++index) {
    ReadCaller(log, static_cast<int16_t>(index), caller);
    WriteProgress(console, (index + 1) * 100 / rows);
    WriteCallerRow(bulletin, settings, frame_bar, caller, row);
  }
  // The run is complete, whatever the count was.
  WriteProgress(console, 100);

  CloseCallerLog(log);

  CheckIo(bulletin.WriteLine(Piece({settings.frame_color, kBottomBorder})),
          BulletinTask("write", bulletin), bulletin);
  CheckIo(bulletin.WriteLine(
              Piece({"                  ", settings.credit_line_color,
                     "Last Callers Program from Quillmoor Software"})),
          BulletinTask("write", bulletin), bulletin);
  CheckIo(bulletin.WriteLine(), BulletinTask("write", bulletin), bulletin);
  CheckIo(bulletin.WriteLine(" %PA"), BulletinTask("write", bulletin),
          bulletin);
  // May wait for another run writing the same file in place.
  if (const DosError result = bulletin.Close(); result != dos::kOk) {
    StopOnFile(result, BulletinTask("finish", bulletin), bulletin,
               ScreenNameAdvice(settings), &console);
  }
}

}  // namespace

void WriteAscBulletin(Console& console, Settings& settings, CallerLog& log,
                      TextFile& bulletin, RandomSource& random) {
  AddColorBars(settings);

  // The count ends as the highest index read. A negative count gives no
  // row and loses one more; it does not wrap round to a large count.
  const int rows = CallerRows(settings.number_of_callers);
  if (settings.number_of_callers >= 0) {
    settings.number_of_callers = static_cast<int16_t>(rows - 1);
  } else if (settings.number_of_callers > std::numeric_limits<int16_t>::min()) {
    --settings.number_of_callers;
  }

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

void WriteRipBulletin(Console& console, Settings& settings, CallerLog& log,
                      TextFile& bulletin, RandomSource& random) {
  AddColorBars(settings);

  // The same rows as the .ASC bulletin; the count ends as the clamped
  // count itself, a negative one as it was.
  const int rows = CallerRows(settings.number_of_callers);
  if (settings.number_of_callers >= 0) {
    settings.number_of_callers = static_cast<int16_t>(rows);
  }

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
  console.WriteLine("Creating Rip Screen...");
  WriteBody(console, settings, log, bulletin, rows);
}

}  // namespace quolvarn
