#include "report/program_end.h"

#include <exception>
#include <new>
#include <string>

#include "report/failure_stop.h"
#include "text/quoting.h"

namespace quolvarn {

ProgramExit EndOfCaughtException() noexcept {
  try {
    throw;
  } catch (ProgramExit& exit) {
    return std::move(exit);
  } catch (const std::bad_alloc&) {
    const SourceSite site = SourceSite::current();
    return {kHeapOverflowExitCode,
            RuntimeErrorMessage(kHeapOverflowExitCode, site.file_name(),
                                static_cast<int>(site.line())),
            {"out of memory (heap overflow, error 203)"}};
  } catch (const std::exception& error) {
    return {kUnexpectedErrorExitCode,
            {},
            {"stopped by an unexpected error: " + Quoted(error.what())}};
  } catch (...) {
    return {kUnexpectedErrorExitCode,
            {},
            {"stopped by an unexpected error of no known kind"}};
  }
}

}  // namespace quolvarn
