// Caller logs for the tests: records laid out as the host keeps them in
// laston.dat, by the one encoder beside the caller log's decoder.
#ifndef QUOLVARN_TESTS_SUPPORT_CALLER_RECORDS_H_
#define QUOLVARN_TESTS_SUPPORT_CALLER_RECORDS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "callers/caller_record.h"

namespace quolvarn::testing {

struct Caller {
  std::string baud, handle, time;
  uint8_t is_new = 0;
};

// One record of 92 bytes; `room_fill` is what the host leaves in the bytes
// the program does not read (its own and those behind each text).
inline std::string CallerRecordBytes(const Caller& caller,
                                     char room_fill = '\0') {
  return EncodeCallerRecord(
      {caller.handle, caller.baud, caller.time, caller.is_new}, room_fill);
}

// One record per caller, every unread byte zero.
inline std::string CallerLogBytes(const std::vector<Caller>& callers) {
  std::string log;
  for (const Caller& caller : callers) log += CallerRecordBytes(caller);
  return log;
}

}  // namespace quolvarn::testing

#endif  // QUOLVARN_TESTS_SUPPORT_CALLER_RECORDS_H_
