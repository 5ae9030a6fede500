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

    dos::terminate_program();
}
