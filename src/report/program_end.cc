#include "report/program_end.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <typeinfo>

#include "base/fd_io.h"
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

// What the C++ runtime calls when an exception is not caught at all (no
// program here lets one get that far: EndOf catches all in main). It says
// what the runtime's own handler says, with the exception's type named as
// the compiler spells it, and aborts. Defined here under the runtime's name
// so that the runtime's handler, which spells the type out with the whole
// C++ name demangler, is not linked into the programs: the demangler's
// tables of pointers would be relocated at every start of every run.
namespace __gnu_cxx {

void __verbose_terminate_handler() {
  const std::type_info* const type = abi::__cxa_current_exception_type();
  if (type == nullptr) {
    quolvarn::WriteFully(2, "terminate called without an active exception\n");
    std::abort();
  }
  std::string text = "terminate called after throwing an instance of '";
  text += type->name();
  text += "'\n";
  try {
    throw;
  } catch (const std::exception& error) {
    text += "  what():  ";
    text += error.what();
    text += "\n";
  } catch (...) {
  }
  quolvarn::WriteFully(2, text);
  std::abort();
}

}  // namespace __gnu_cxx
