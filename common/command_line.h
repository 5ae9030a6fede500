// The command tail of the program segment prefix, answered as DOS's own commands answer it, before
// a program reads or changes anything: "/?" (or "-?") writes the program's help, any other
// argument is refused, and only a tail of blanks lets the program run.
#pragma once

#include "dos_services.h"

#include <stdint.h>

namespace common {

// Returns when the tail holds nothing but blanks, spaces or tabs. Otherwise writes the help, a text
// ending in '$', or to standard error a one-line refusal that names /?, and ends the program with
// return code 0 or 1.
void answer_command_line(uint16_t psp_segment, const char* help);

} // namespace common
