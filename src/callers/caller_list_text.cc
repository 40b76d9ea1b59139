/*
 * Turns the readable list of callers into records and back. ParseCallerList cuts a text into
 * lines, and ParseCallerLine has SplitColumns cut each record line before it checks the texts one
 * by one; the first fault ends the reading. ParseListColumns makes the column order this path
 * follows for a list with its own layout. Writing knows one layout, handle|baud|time|new, which
 * the default format reads back if CallerLineProblem finds nothing and the texts fit their fields.
 */
#include "callers/caller_list_text.h"

#include <algorithm>

namespace quolvarn {
namespace {

// The list's texts as the messages name them.
struct TextField {
  const char* name;
  CallerTextField layout;
  std::string CallerRecord::*member;
};
// ParseCallerLine uses the ListColumn value as the index here, so the rows must keep the order of
// that enum's first three values: kTime is 2 and finds the third row.
constexpr TextField kTextFields[] = {
    {"handle", kHandleField, &CallerRecord::handle},
    {"baud", kBaudField, &CallerRecord::baud},
    {"time", kTimeField, &CallerRecord::time}};

constexpr char kNewRange[] = "new must be a number 0 to 255";

struct ColumnName {
  std::string_view name;
  ListColumn column;
};
// Read both ways: ParseListColumns goes from name to column, NameOf from column to name. A value
// added to ListColumn needs a row here, or NameOf gives it an empty name in the messages.
constexpr ColumnName kColumnNames[] = {{"handle", ListColumn::kHandle},
                                       {"baud", ListColumn::kBaud},
                                       {"time", ListColumn::kTime},
                                       {"new", ListColumn::kNew},
                                       {"-", ListColumn::kSkipped}};

std::string_view NameOf(ListColumn column) {
  for (const ColumnName& known : kColumnNames) {
    if (known.column == column) return known.name;
  }
  return {};
}

// The IsNew byte written as decimal digits; empty is 0.
bool ParseNew(std::string_view digits, uint8_t& value) {
  int number = 0;
  for (const char digit : digits) {
    if (digit < '0' || digit > '9') return false;
    number = number * 10 + (digit - '0');
    // Tested after each digit, so the number is at most 255 before the next one and cannot
    // overflow, however long the text: "256" goes 2, 25, 256 and is refused.
    if (number > 255) return false;
  }
  value = static_cast<uint8_t>(number);
  return true;
}

bool HasLineEnd(const std::string& text) {
  return text.find_first_of("\r\n") != std::string::npos;
}

// Splits `line` into exactly `count` columns, the one at `wide` taking
// every separator more than the others need; false when there are too few,
// or too many with no column to take them (`wide` is `count` then).
bool SplitColumns(std::string_view line, char separator, size_t count,
                  size_t wide, std::vector<std::string_view>& texts) {
  texts.assign(count, {});
  // Without a wide column the last one takes the rest, and the return below refuses it if it still
  // holds a separator.
  const size_t left = wide < count ? wide : count - 1;
  // From the left up to the wide column.
  size_t from = 0;
  for (size_t i = 0; i < left; ++i) {
    const size_t at = line.find(separator, from);
    if (at == std::string_view::npos) return false;
    texts[i] = line.substr(from, at - from);
    from = at + 1;
  }
  // From the right down to it.
  size_t to = line.size();
  // Example: "300;a;b;c;d" in three columns with wide 1. The left loop took "300" and set from to
  // 4; this one finds the last ";" at 9 and takes "d"; the 5 bytes from 4 are the middle, "a;b;c".
  for (size_t i = count - 1; i > left; --i) {
    // At 0 nothing is left to search, and to - 1 would wrap to the largest size_t, so that rfind
    // searched the whole line again.
    if (to == 0) return false;
    const size_t at = line.rfind(separator, to - 1);
    // A separator before from has already closed a column on the left and cannot serve twice.
    if (at == std::string_view::npos || at < from) return false;
    texts[i] = line.substr(at + 1, to - at - 1);
    to = at;
  }
  texts[left] = line.substr(from, to - from);
  return wide < count || texts[left].find(separator) == std::string_view::npos;
}

}  // namespace

bool ParseListColumns(std::string_view names, std::vector<ListColumn>& columns,
                      std::string& error) {
  columns.clear();
  // The loop ends after the name that reaches the end of the string, so an empty string or a
  // closing comma yields an empty name, which is refused.
  for (size_t from = 0;;) {
    size_t end = names.find(',', from);
    if (end == std::string_view::npos) end = names.size();
    const std::string_view name = names.substr(from, end - from);
    const ColumnName* known = nullptr;
    for (const ColumnName& candidate : kColumnNames) {
      if (candidate.name == name) known = &candidate;
    }
    if (known == nullptr) {
      error = "column " + std::to_string(columns.size() + 1) + " is \"" +
              std::string(name) +
              "\", not one of handle, baud, time, new or - (skipped)";
      return false;
    }
    if (known->column != ListColumn::kSkipped &&
        std::find(columns.begin(), columns.end(), known->column) !=
            columns.end()) {
      error = std::string(name) + " is named twice";
      return false;
    }
    columns.push_back(known->column);
    if (end == names.size()) break;
    from = end + 1;
  }
  if (std::find(columns.begin(), columns.end(), ListColumn::kHandle) ==
      columns.end()) {
    error = "no column is the handle";
    return false;
  }
  return true;
}

std::string ListLayout(const CallerListFormat& format) {
  std::string layout;
  for (const ListColumn column : format.columns) {
    if (!layout.empty()) layout += format.separator;
    layout += NameOf(column);
  }
  return layout;
}

bool ParseCallerLine(std::string_view line, const CallerListFormat& format,
                     CallerRecord& record, LineFault& fault) {
  const std::vector<ListColumn>& columns = format.columns;
  // The place of the handle, or columns.size() when there is none, which SplitColumns takes as no
  // wide column.
  const size_t wide = static_cast<size_t>(
      std::find(columns.begin(), columns.end(), ListColumn::kHandle) -
      columns.begin());
  std::vector<std::string_view> texts;
  if (!SplitColumns(line, format.separator, columns.size(), wide, texts)) {
    const size_t found = static_cast<size_t>(std::count(
                             line.begin(), line.end(), format.separator)) +
                         1;
    fault = {0, "expected " + ListLayout(format) + " (" +
                    std::to_string(columns.size()) + " columns), found " +
                    std::to_string(found) +
                    (found == 1 ? " column" : " columns")};
    return false;
  }
  // Filled apart from the caller's record, so a line refused halfway leaves that one as it was.
  CallerRecord read;
  for (size_t i = 0; i < columns.size(); ++i) {
    const int column_number = static_cast<int>(i) + 1;
    if (columns[i] == ListColumn::kSkipped) continue;
    if (columns[i] == ListColumn::kNew) {
      if (!ParseNew(texts[i], read.is_new)) {
        fault = {column_number, kNewRange};
        return false;
      }
      continue;
    }
    const TextField& field = kTextFields[static_cast<size_t>(columns[i])];
    const auto room = static_cast<size_t>(field.layout.room);
    if (texts[i].size() > room) {
      fault = {column_number, std::string(field.name) + " longer than " +
                                  std::to_string(room) + " characters"};
      return false;
    }
    read.*field.member = std::string(texts[i]);
  }
  record = std::move(read);
  return true;
}

CallerListParse ParseCallerList(std::string_view text,
                                const CallerListFormat& format) {
  CallerListParse parse;
  int line_number = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // After a last line without a line end this is one past the size, which ends the loop. A text
    // that closes with a line end gives no extra empty line.
    start = end + 1;
    ++line_number;
    // Dropped before the test for an empty line, so that a line of CR alone is skipped too.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    CallerRecord record;
    LineFault fault;
    if (!ParseCallerLine(line, format, record, fault)) {
      parse.bad_line = line_number;
      parse.bad_column = fault.column;
      parse.error = std::move(fault.error);
      parse.records.clear();
      return parse;
    }
    parse.records.push_back(std::move(record));
  }
  return parse;
}

std::string CallerLine(const CallerRecord& record) {
  std::string line;
  line.reserve(record.handle.size() + record.baud.size() + record.time.size() +
               6);
  line.append(record.handle).append("|").append(record.baud).append("|");
  line.append(record.time).append("|");
  line += std::to_string(record.is_new);
  return line;
}

std::string CallerLineProblem(const CallerRecord& record) {
  if (HasLineEnd(record.handle) || HasLineEnd(record.baud) ||
      HasLineEnd(record.time)) {
    return "a text holds a line end";
  }
  // Only the handle may hold a bar. With a time of "1|00" the line Ann|2400|1|00|0 would be split
  // from the right into time "00", baud "1" and handle "Ann|2400".
  if (record.baud.find('|') != std::string::npos ||
      record.time.find('|') != std::string::npos) {
    return "the speed or the time holds \"|\"";
  }
  if (record.handle.starts_with('#')) {
    return "the handle starts with \"#\", which marks a comment line";
  }
  return {};
}

std::string CallerListHeading(size_t count) {
  return "# " + std::to_string(count) + (count == 1 ? " caller" : " callers") +
         ", in the order of the log (the first is record 0):\n"
         "# handle|baud|time|new\n";
}

std::string CallerListText(const std::vector<CallerRecord>& records) {
  std::string text = CallerListHeading(records.size());
  for (const CallerRecord& record : records) {
    text += CallerLine(record);
    text += '\n';
  }
  return text;
}

}  // namespace quolvarn
