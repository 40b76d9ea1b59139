/*
 * Runs callables through EndOf that either return or throw something of a different kind, and
 * checks the ProgramExit that comes back: its code, message and report lines.
 */
#include "report/program_end.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace quolvarn {
namespace {

TEST(EndOf, EveryWayOutIsOneEnd) {
  const ProgramExit returned = EndOf([] { return ProgramExit{1, {}}; });
  EXPECT_EQ(returned.code, 1);

  // The return type is spelled out because a lambda that only throws would deduce void, which
  // EndOf cannot return as a ProgramExit.
  const ProgramExit stopped = EndOf([]() -> ProgramExit {
    throw ProgramExit{5, "Runtime error 005 at 0000:0001.\r\n", {"cannot"}};
  });
  EXPECT_EQ(stopped.code, 5);
  EXPECT_EQ(stopped.report, std::vector<std::string>{"cannot"});

  const ProgramExit no_memory =
      EndOf([]() -> ProgramExit { throw std::bad_alloc(); });
  EXPECT_EQ(no_memory.code, 203);
  // The address after "at" is derived from a source file name and line, so only the text around it
  // is compared.
  EXPECT_EQ(no_memory.message.rfind("Runtime error 203 at ", 0), 0u);
  EXPECT_TRUE(no_memory.message.ends_with(".\r\n"));
  EXPECT_EQ(no_memory.report, std::vector<std::string>{
                                  "out of memory (heap overflow, error 203)"});

  // What the exception says is quoted: it may hold a file's name.
  const ProgramExit unexpected = EndOf(
      []() -> ProgramExit { throw std::runtime_error("bad \x1b]0;x\x07"); });
  EXPECT_EQ(unexpected.code, 70);
  EXPECT_EQ(unexpected.message, "");
  EXPECT_EQ(unexpected.report,
            std::vector<std::string>{"stopped by an unexpected error: "
                                     "\"bad \\x1B]0;x\\x07\""});

  const ProgramExit unknown = EndOf([]() -> ProgramExit { throw 42; });
  EXPECT_EQ(unknown.code, 70);
  EXPECT_EQ(unknown.report.size(), 1u);
}

}  // namespace
}  // namespace quolvarn
