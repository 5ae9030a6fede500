// A fresh fake for a test of the report's sections, which collect their output and write it in
// blocks: what they collected is written before each request and before the record is read, so
// that the record shows each byte among the requests where the section wrote it.
#pragma once

#include "fake_dos.h"
#include "output.h"
#include "screen.h"

inline void reset_for_sections(const fake::Scenario& scenario = {}) {
    // The report's output is set up as for a file, so that no pause comes between the lines, and
    // whatever a test before left uncollected is written there, out of this test's record.
    fake::Scenario to_a_file;
    to_a_file.standard_output = fake::disk_file;
    fake::reset(to_a_file);
    sysreport::start_pages(sysreport::standard_output_pauses());
    sysreport::flush_output();
    fake::reset(scenario);
    fake::flush_before_requests(sysreport::flush_output);
}
