// Fuzzes the caller log with arbitrary laston.dat contents: opening,
// reopening, reading every record by index and closing must never crash nor
// read outside a record; a read may only fail with 100, and only for a
// record the file does not hold whole; each record read must be what
// DecodeCallerRecord makes of its 92 bytes, and every text must come from
// its own field's room. The encoder must give back the same record from
// what the decoder made, whatever the host's own bytes hold.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "base/program_exit.h"
#include "callers/caller_log.h"
#include "callers/caller_record.h"
#include "fuzz_dir.h"

namespace {

using quolvarn::CallerRecord;
using quolvarn::CallerTextField;
using quolvarn::kCallerRecordSize;

// A text of the record must be a leading part of its field's room: the
// bytes behind its length byte, up to the next field.
void CheckText(const std::string& text, const uint8_t* record,
               CallerTextField field) {
  if (text.size() > static_cast<size_t>(field.room)) __builtin_trap();
  if (std::memcmp(text.data(), record + field.offset + 1, text.size()) != 0) {
    __builtin_trap();
  }
}

CallerRecord Decode(const uint8_t* bytes) {
  uint8_t record[kCallerRecordSize];
  std::memcpy(record, bytes, sizeof record);
  const CallerRecord decoded = quolvarn::DecodeCallerRecord(record);
  CheckText(decoded.handle, record, quolvarn::kHandleField);
  CheckText(decoded.baud, record, quolvarn::kBaudField);
  CheckText(decoded.time, record, quolvarn::kTimeField);
  if (decoded.is_new != record[quolvarn::kIsNewOffset]) __builtin_trap();
  const std::string encoded =
      quolvarn::EncodeCallerRecord(decoded, static_cast<char>(record[0]));
  uint8_t again[kCallerRecordSize];
  std::memcpy(again, encoded.data(), sizeof again);
  if (!(quolvarn::DecodeCallerRecord(again) == decoded)) __builtin_trap();
  return decoded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The record layout on its own, for every whole record of the input and
  // for the last one cut off and padded with zero bytes.
  for (size_t at = 0; at < size; at += kCallerRecordSize) {
    uint8_t record[kCallerRecordSize] = {};
    std::memcpy(record, data + at,
                std::min<size_t>(kCallerRecordSize, size - at));
    Decode(record);
  }

  // The same bytes as a board's laston.dat, read the way the writers do.
  static const quolvarn::fuzzing::FuzzDir dir;
  dir.Write(quolvarn::kCallerLogName, data, size);
  const size_t whole = size / kCallerRecordSize;
  const int16_t last = static_cast<int16_t>(std::min<size_t>(whole, 40));
  try {
    quolvarn::CallerLog log;
    if (quolvarn::OpenCallerLog(log, dir.path() + "/") != quolvarn::dos::kOk) {
      __builtin_trap();
    }
    for (int pass = 0; pass < 2; ++pass) {
      quolvarn::ReopenCallerLog(log);
      for (int16_t index = 0; index <= last; ++index) {
        const std::optional<quolvarn::CallerRecordView> view =
            quolvarn::ReadCaller(log, index);
        if (!view) {
          // Only a log that ends before the record gives none.
          if (static_cast<size_t>(index) < whole) __builtin_trap();
          break;
        }
        const CallerRecord record = {std::string(view->handle),
                                     std::string(view->baud),
                                     std::string(view->time), view->is_new};
        if (static_cast<size_t>(index) < whole &&
            !(record == Decode(data + index * kCallerRecordSize))) {
          __builtin_trap();
        }
      }
      quolvarn::CloseCallerLog(log);
    }
  } catch (const quolvarn::ProgramExit&) {
    // Opening, reading and closing an existing, readable log must not
    // fail.
    __builtin_trap();
  }
  return 0;
}
