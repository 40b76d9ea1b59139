/*
 * Decodes the fixed-size records of a caller log and writes them as an aligned table or as a list
 * with a line per record. PutTable and PutList ask a RecordSource for records by index, so the
 * same code serves a log held in memory and one read from an open file. Each record goes from the
 * source through DecodeCallerRecord into a line of text and on to an OutputSink. A read that fails
 * ends the output early, and the file source leaves the reason in the ListedLog it was given.
 */
#include "viewer/caller_list.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "callers/caller_list_text.h"
#include "callers/caller_record.h"
#include "files/record_file.h"
#include "text/cp437.h"
#include "viewer/output_sink.h"

namespace quolvarn {
namespace {

constexpr size_t kRecordSize = kCallerRecordSize;

// Where the records come from: a log's bytes, or a log file read record by
// record.
class RecordSource {
 public:
  virtual ~RecordSource() = default;
  virtual size_t count() const = 0;
  // Record `index`, below count(); false when it cannot be read.
  virtual bool Read(size_t index, CallerRecord& record) = 0;
};

class BytesSource final : public RecordSource {
 public:
  // Keeps a view, not a copy: the log's bytes must outlive the source.
  explicit BytesSource(std::string_view log) : log_(log) {}
  // The division drops an incomplete record at the end, which CutOffNote tells of separately.
  size_t count() const override { return log_.size() / kRecordSize; }
  bool Read(size_t index, CallerRecord& record) override {
    uint8_t bytes[kCallerRecordSize];
    std::memcpy(bytes, log_.data() + index * kRecordSize, kRecordSize);
    record = DecodeCallerRecord(bytes);
    return true;
  }

 private:
  std::string_view log_;
};

// The whole records of an open log file of `size` bytes; the first that
// cannot be read (the file shrank, the disk failed) leaves its status and
// index in `listed`.
class FileSource final : public RecordSource {
 public:
  FileSource(RecordFile& file, int64_t size, ListedLog& listed)
      : file_(file),
        count_(static_cast<size_t>(size) / kRecordSize),
        listed_(listed) {}
  size_t count() const override { return count_; }
  bool Read(size_t index, CallerRecord& record) override {
    uint8_t bytes[kCallerRecordSize];
    // Seeks before each read, by record index rather than byte offset, so PutTable can start again
    // at record 0 for its second pass. The read is tried only when the seek worked, and `result`
    // holds the error of whichever step failed.
    DosError result = file_.SeekFar(static_cast<int64_t>(index));
    if (result == dos::kOk) result = file_.Read(bytes);
    if (result == dos::kOk) {
      record = DecodeCallerRecord(bytes);
      return true;
    }
    // Only the first failure is kept, so a later one cannot replace its status and index.
    if (listed_.read_failure.ok()) {
      listed_.read_failure = file_.status();
      listed_.failed_record = static_cast<int64_t>(index);
      if (result == dos::kReadShort) {
        listed_.read_failure.notices.push_back(
            NameOf(listed_.read_failure) +
            " is shorter than when its listing began");
      }
    }
    return false;
  }

 private:
  RecordFile& file_;
  size_t count_;
  ListedLog& listed_;
};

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
    // Where char is signed, a byte such as 0xDA would be negative and pass for a control byte
    // below; the cast prevents that.
    const auto byte = static_cast<uint8_t>(c);
    if (byte < 0x20 || byte == 0x7F) {
      // The high half of the byte gives the first digit, the low half the second: 0x1B (ESC)
      // becomes the four characters \x1B.
      shown.append("\\x").append(1, kHex[byte >> 4]).append(1, kHex[byte & 15]);
    } else if (byte < 0x80) {
      shown += c;
    } else {
      shown += Cp437ToUtf8(byte);
    }
  }
  return shown;
}

// to_string takes the byte as an integer, so 255 reads "no (255)".
std::string NewText(uint8_t is_new) {
  if (is_new == 1) return "yes";
  if (is_new == 0) return "no";
  return "no (" + std::to_string(is_new) + ")";
}

// Pads a text of `columns` screen columns to `width`.
void AppendPadded(std::string& out, std::string_view text, size_t columns,
                  size_t width) {
  out += text;
  // A text that fills the width gets no spaces; without the test the unsigned subtraction would
  // wrap to a huge count.
  if (columns < width) out.append(width - columns, ' ');
}

// The table's columns: Record, Handle, Baud, Time; a column as wide as its
// longest text.
struct TableWidths {
  // The starting values are minimums, none narrower than its column's heading; PutTable only
  // widens them.
  size_t columns[4] = {6, 6, 5, 4};
};

void PutTableRow(size_t index, const CallerRecord& record,
                 const TableWidths& widths, OutputSink& out) {
  const std::string number = std::to_string(index);
  std::string row;
  // Sets the number to the right: index 42 in a column of 6 gets four spaces before it. The min
  // keeps the subtraction from going below zero.
  row.append(widths.columns[0] - std::min(widths.columns[0], number.size()),
             ' ');
  row += number;
  row += "  ";
  // Widths are counted on the CP437 text, where a byte is one column. Its UTF-8 form can be
  // longer: 0xDA becomes a box corner of three bytes that still fills one column.
  AppendPadded(row, Utf8(record.handle), record.handle.size(),
               widths.columns[1] + 2);
  AppendPadded(row, Utf8(record.baud), record.baud.size(),
               widths.columns[2] + 2);
  AppendPadded(row, Utf8(record.time), record.time.size(),
               widths.columns[3] + 2);
  row += NewText(record.is_new);
  row += '\n';
  out.Put(row);
}

// Reads the records twice: for the widths, then for the rows, so that
// only one record is held at a time.
void PutTable(RecordSource& source, OutputSink& out) {
  const size_t count = source.count();
  TableWidths widths;
  // An empty log has no last index, and count - 1 would wrap. Otherwise the last index is the
  // longest number: 1000001 records end at 1000000, seven digits, which widens the column from 6
  // to 7.
  if (count > 0) {
    widths.columns[0] =
        std::max(widths.columns[0], std::to_string(count - 1).size());
  }
  size_t readable = 0;
  // Leaves `readable` at the index of the first record that failed, or at count; the rows below
  // stop there.
  for (CallerRecord record; readable < count; ++readable) {
    if (!source.Read(readable, record)) break;
    widths.columns[1] = std::max(widths.columns[1], record.handle.size());
    widths.columns[2] = std::max(widths.columns[2], record.baud.size());
    widths.columns[3] = std::max(widths.columns[3], record.time.size());
  }
  std::string heading;
  AppendPadded(heading, "Record", 6, widths.columns[0] + 2);
  AppendPadded(heading, "Handle", 6, widths.columns[1] + 2);
  AppendPadded(heading, "Baud", 4, widths.columns[2] + 2);
  AppendPadded(heading, "Time", 4, widths.columns[3] + 2);
  heading += "New\n";
  out.Put(heading);
  CallerRecord record;
  for (size_t i = 0; i < readable; ++i) {
    // A record read in the first pass can still fail now, as the file may have changed in between.
    if (!source.Read(i, record)) break;
    PutTableRow(i, record, widths, out);
  }
}

void PutList(RecordSource& source, std::vector<std::string>& problems,
             ListBytes bytes, OutputSink& out) {
  const size_t count = source.count();
  out.Put(CallerListHeading(count));
  CallerRecord record;
  std::string line;
  for (size_t i = 0; i < count; ++i) {
    if (!source.Read(i, record)) break;
    // Checks the decoded record, before any escapes for a terminal. A record with a problem is
    // reported and still listed.
    if (const std::string why = CallerLineProblem(record); !why.empty()) {
      problems.push_back("record " + std::to_string(i) +
                         " does not read back the same: " + why);
    }
    line = CallerLine(record);
    // Must come before the line end is added, which would otherwise be shown as \x0A.
    if (bytes == ListBytes::kForTerminal) line = ShownOnTerminal(line);
    line += '\n';
    out.Put(line);
  }
}

}  // namespace

std::string CallerTable(std::string_view log) {
  BytesSource source(log);
  StringSink out;
  PutTable(source, out);
  // `text` is a member of a local, so without std::move it would be copied.
  return std::move(out.text);
}

std::string CallerListFile(std::string_view log,
                           std::vector<std::string>& problems,
                           ListBytes bytes) {
  BytesSource source(log);
  StringSink out;
  PutList(source, problems, bytes, out);
  return std::move(out.text);
}

bool ListCallerLogFile(const std::string& name, const CallerListing& listing,
                       OutputSink& out, ListedLog& listed) {
  struct stat st;
  // These checks and Open come before the first Put, so that after false the caller can produce
  // the whole listing another way.
  if (name == "-" || stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return false;
  }
  RecordFile file;
  if (file.Open(name, kCallerRecordSize) != dos::kOk) return false;
  // The size taken by stat fixes the record count: records appended during the listing are left
  // out.
  FileSource source(file, st.st_size, listed);
  out.Put(listing.heading);
  if (listing.as_list) {
    PutList(source, listed.problems, listing.bytes, out);
  } else {
    PutTable(source, out);
  }
  listed.cut_off = CutOffNote(st.st_size);
  (void)file.Close();
  // True even when a record could not be read; the caller has to look at `listed.read_failure`.
  return true;
}

std::string CutOffNote(std::string_view log) {
  return CutOffNote(static_cast<int64_t>(log.size()));
}

std::string CutOffNote(int64_t log_size) {
  const auto size = static_cast<uint64_t>(log_size);
  // `whole` is both the number of complete records and the index of the cut-off one. With records
  // of 100 bytes, a log of 250 would give whole 2 and left 50: record 2 starts at byte 200.
  const uint64_t whole = size / kRecordSize;
  const uint64_t left = size - whole * kRecordSize;
  if (left == 0) return {};
  return std::to_string(size) + " bytes is not a multiple of " +
         std::to_string(kRecordSize) + ": record " + std::to_string(whole) +
         " is cut off, it starts at byte " +
         std::to_string(whole * kRecordSize) + " and holds " +
         std::to_string(left) + " of its " + std::to_string(kRecordSize) +
         " bytes (quolvarn stops with error 100 when it reads it)";
}

}  // namespace quolvarn
