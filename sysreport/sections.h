// The sections of the report, in the order the driver calls them, and the fixed storage they share.
#pragma once

#include <stdint.h>

namespace sysreport {

// Segment of the program segment prefix, taken by the driver at entry.
extern uint16_t psp_segment;

// Page 1
void report_start_time();
void report_process();
void report_environment();

} // namespace sysreport
