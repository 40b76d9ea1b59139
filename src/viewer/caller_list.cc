/*
 * Cuts the bytes of a caller log into records of fixed size, decodes them and writes them out as a
 * table or as a list. CallerTable and CallerListFile both walk the whole records that RecordCount
 * finds and decode them through RecordAt. Bytes left over at the end appear in neither; CutOffNote
 * describes them, so a caller that wants them mentioned has to ask for it. Nothing is kept between
 * calls.
 */
#include "viewer/caller_list.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "callers/caller_list_text.h"
#include "callers/caller_record.h"
#include "text/cp437.h"

namespace quolvarn {
namespace {

constexpr size_t kRecordSize = kCallerRecordSize;

// The division drops an incomplete last record: 224 bytes at 92 each give 2, and 40 bytes stay
// unread.
size_t RecordCount(std::string_view log) { return log.size() / kRecordSize; }

// `index` must be below RecordCount(log); it is not checked here. The copy turns the log's chars
// into the uint8_t array that the decoder is given.
CallerRecord RecordAt(std::string_view log, size_t index) {
  uint8_t bytes[kCallerRecordSize];
  std::memcpy(bytes, log.data() + index * kRecordSize, kRecordSize);
  return DecodeCallerRecord(bytes);
}

// The result can be longer than its input, as byte 0x8E becomes the two bytes of "Ä". Column
// widths are therefore taken from the CP437 text.
std::string Utf8(std::string_view cp437) {
  std::string text;
  for (const char c : cp437) text += Cp437ToUtf8(static_cast<uint8_t>(c));
  return text;
}

// CP437 text for a terminal: printable ASCII as it stands, control bytes
// as \xNN, the others as the glyphs the board shows for them.
std::string ShownOnTerminal(std::string_view cp437) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(cp437.size());
  for (const char c : cp437) {
    // Where plain char is signed, 0x8E would be negative and pass the test for control bytes
    // below.
    const auto byte = static_cast<uint8_t>(c);
    if (byte < 0x20 || byte == 0x7F) {
      // The high half of the byte, then the low half: 0x1B gives "1" and "B", shown as \x1B.
      shown.append("\\x").append(1, kHex[byte >> 4]).append(1, kHex[byte & 15]);
    } else if (byte < 0x80) {
      shown += c;
    } else {
      shown += Cp437ToUtf8(byte);
    }
  }
  return shown;
}

std::string NewText(uint8_t is_new) {
  if (is_new == 1) return "yes";
  if (is_new == 0) return "no";
  return "no (" + std::to_string(is_new) + ")";
}

// Pads a text of `columns` screen columns to `width`.
void AppendPadded(std::string& out, std::string_view text, size_t columns,
                  size_t width) {
  // `columns` comes from the caller because text.size() counts UTF-8 bytes: "BÄÖrn Longname" has
  // 16 bytes but fills 14 columns. A text wider than `width` is not cut.
  out += text;
  if (columns < width) out.append(width - columns, ' ');
}

}  // namespace

std::string CallerTable(std::string_view log) {
  const size_t count = RecordCount(log);
  struct Row {
    std::string index, handle, baud, time, is_new;
    size_t handle_columns, baud_columns, time_columns;
  };
  std::vector<Row> rows;
  rows.reserve(count);
  // Least widths, so that the headings fit. The last three grow with the records; the first stays
  // at 6.
  size_t widths[4] = {6, 6, 5, 4};  // Record, Handle, Baud, Time
  for (size_t i = 0; i < count; ++i) {
    const CallerRecord record = RecordAt(log, i);
    // The column counts are the sizes of the undecorated CP437 texts, where one byte is one glyph.
    Row row{std::to_string(i),  Utf8(record.handle),    Utf8(record.baud),
            Utf8(record.time),  NewText(record.is_new), record.handle.size(),
            record.baud.size(), record.time.size()};
    widths[1] = std::max(widths[1], row.handle_columns);
    widths[2] = std::max(widths[2], row.baud_columns);
    widths[3] = std::max(widths[3], row.time_columns);
    rows.push_back(std::move(row));
  }
  std::string out;
  AppendPadded(out, "Record", 6, widths[0] + 2);
  AppendPadded(out, "Handle", 6, widths[1] + 2);
  AppendPadded(out, "Baud", 4, widths[2] + 2);
  AppendPadded(out, "Time", 4, widths[3] + 2);
  out += "New\n";
  for (const Row& row : rows) {
    out.append(widths[0] - row.index.size(), ' ');
    out += row.index;
    out += "  ";
    AppendPadded(out, row.handle, row.handle_columns, widths[1] + 2);
    AppendPadded(out, row.baud, row.baud_columns, widths[2] + 2);
    AppendPadded(out, row.time, row.time_columns, widths[3] + 2);
    out += row.is_new;
    out += '\n';
  }
  return out;
}

std::string CallerListFile(std::string_view log,
                           std::vector<std::string>& problems,
                           ListBytes bytes) {
  const size_t count = RecordCount(log);
  std::string out = CallerListHeading(count);
  for (size_t i = 0; i < count; ++i) {
    const CallerRecord record = RecordAt(log, i);
    // A record with a problem still gets its line below, so the list has as many lines as the
    // heading counts.
    if (const std::string why = CallerLineProblem(record); !why.empty()) {
      problems.push_back("record " + std::to_string(i) +
                         " does not read back the same: " + why);
    }
    const std::string line = CallerLine(record);
    out += bytes == ListBytes::kForTerminal ? ShownOnTerminal(line) : line;
    // Added after the escaping, which would otherwise turn the line end into \x0A.
    out += '\n';
  }
  return out;
}

std::string CutOffNote(std::string_view log) {
  const size_t whole = RecordCount(log);
  // For 224 bytes, 224 - 2 * 92 = 40. An empty log leaves 0 as well and gives no note.
  const size_t left = log.size() - whole * kRecordSize;
  if (left == 0) return {};
  return std::to_string(log.size()) + " bytes is not a multiple of " +
         std::to_string(kRecordSize) + ": record " + std::to_string(whole) +
         " is cut off, it starts at byte " +
         std::to_string(whole * kRecordSize) + " and holds " +
         std::to_string(left) + " of its " + std::to_string(kRecordSize) +
         " bytes (quolvarn stops with error 100 when it reads it)";
}

}  // namespace quolvarn
