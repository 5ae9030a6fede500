// The two ends of dos_services.h that the real-mode start-ups provide, made here of the calls they
// make, for the host machine and the test fake, whose records then show those calls.
#include "dos_services.h"

namespace dos {

void end_with_text(const char* text) {
    display_string(text);
    terminate_program();
}

void end_with_error(const char* text, uint16_t count) {
    write_handle(standard_error, text, count);
    end_program(1);
}

} // namespace dos
