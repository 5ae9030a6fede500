// The drive section's byte totals, which drive.cpp works out and its test checks.
#pragma once

#include "console.h"
#include "dos_services.h"

namespace sysreport {

// Byte counts of the logged drive. A true product of a cluster and a count can pass 32 bits
// (only answers that no real drive gives do), so each is kept whole.
struct DiskTotals {
    WideValue bytes_used;
    WideValue bytes_remaining;
    WideValue bytes_capacity;
};

// The byte totals of one free-space answer, into the caller's record.
void compute_disk_totals(const dos::DiskFreeSpace& space, DiskTotals& totals);

} // namespace sysreport
