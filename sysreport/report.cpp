// The report driver: four pages in a fixed order, a pause after each of the first three.
#include "console.h"
#include "sections.h"

namespace sysreport {

uint16_t psp_segment;

} // namespace sysreport

void program_entry() {
    using namespace sysreport;

    psp_segment = dos::entry_psp_segment();
    scroll_clear();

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

    dos::terminate_program();
}
