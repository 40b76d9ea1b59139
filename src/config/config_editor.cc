#include "config/config_editor.h"

#include "platform/program_exit.h"

namespace quolvarn {

// Placeholder until the form lands.
void RunConfigEditor(Console&, const std::string&) { EndProgram(1); }

}  // namespace quolvarn
