// Caller logs for the tests: records laid out as the host keeps them in
// laston.dat, by the layout the caller log reads them with.
#ifndef QUOLVARN_TESTS_SUPPORT_CALLER_RECORDS_H_
#define QUOLVARN_TESTS_SUPPORT_CALLER_RECORDS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "callers/caller_log.h"

namespace quolvarn::testing {

struct Caller {
  std::string baud, handle, time;
  uint8_t is_new = 0;
};

// One record of 92 bytes; `room_fill` is what the host leaves in the bytes
// the program does not read (its own and those behind each text).
inline std::string CallerRecordBytes(const Caller& caller,
                                     char room_fill = '\0') {
  std::string record(kCallerRecordSize, room_fill);
  auto put = [&record](CallerTextField field, const std::string& text) {
    record[field.offset] = static_cast<char>(text.size());
    record.replace(field.offset + 1, text.size(), text);
  };
  put(kHandleField, caller.handle);
  put(kBaudField, caller.baud);
  put(kTimeField, caller.time);
  record[kIsNewOffset] = static_cast<char>(caller.is_new);
  return record;
}

// One record per caller, every unread byte zero.
inline std::string CallerLogBytes(const std::vector<Caller>& callers) {
  std::string log;
  for (const Caller& caller : callers) log += CallerRecordBytes(caller);
  return log;
}

}  // namespace quolvarn::testing

#endif  // QUOLVARN_TESTS_SUPPORT_CALLER_RECORDS_H_
