// The report driver: four pages in a fixed order, a pause after each of the first three.
#include "command_line.h"
#include "console.h"
#include "output.h"
#include "program_version.h"
#include "sections.h"

extern "C" const char program_help[] =
    "SYSREPRT " DOSTOOLS_VERSION "\r\n"
    "Writes a four-page report on the running DOS system, pausing between pages\r\n"
    "on screen. Changes nothing.\r\n"
    "SYSREPRT [/?]\r\n"
    "  /?  Shows this help.\r\n"
    "Returns 0 when done, 1 for a wrong argument, a full disk or any other refusal.\r\n$";

namespace sysreport {

uint16_t psp_segment;

} // namespace sysreport

void program_entry() {
    using namespace sysreport;

    psp_segment = dos::entry_psp_segment();
    common::answer_command_line(psp_segment, program_help);
    // Where standard output goes decides whether the pages clear the screen and pause.
    start_pages(standard_output_pauses());

    report_start_time();
    new_line();
    report_process();
    pause_page();

    report_drive();
    report_version();
    report_break_flag();
    pause_page();

    report_interrupt_vectors();
    report_psp_addresses();
    pause_page();

    // A refused country record ends the report right after the message, without a line end.
    report_country_heading();
    if (fetch_country_info() == 0) {
        report_country_info();
    } else {
        put_text(something_wrong);
    }

    flush_output();
    dos::terminate_program();
}
