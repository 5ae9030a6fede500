// The sections of the report, in the order the driver calls them, and the fixed storage they share.
//
// Each label is written before its value is read: a line's label goes out first, then the DOS call
// or memory read that gives its value, then the value, so a call that hangs leaves on the screen
// the line it was for. That is why the drive section asks for the free space between the first
// label of its statistics and that line's value. The version alone is asked before its section
// writes anything.
#pragma once

#include "console.h"
#include "dos_services.h"

#include <stdint.h>

namespace sysreport {

// Segment of the program segment prefix, taken by the driver at entry.
extern uint16_t psp_segment;

// Page 1
void report_start_time();
void report_process();

// Page 2
void report_drive();

// The running DOS version as DOS gave it, kept from page 2 for the country heading of page 4. One
// record rather than variables of the report's own named major and minor, which <sys/sysmacros.h>
// defines as macros on the host; its fields are safe, as those macros take arguments.
extern dos::DosVersion running_version;

void report_version();
void report_break_flag();

// Page 3
void report_interrupt_vectors();
void report_psp_addresses();

// Page 4
void report_country_heading();
// 0 when the record was filled, 1 when DOS refused it.
uint16_t fetch_country_info();
void report_country_info();

} // namespace sysreport
