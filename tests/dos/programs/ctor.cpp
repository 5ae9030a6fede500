// Must not link: start-up runs no constructors, so an object that needs one is refused.
#include "dos_services.h"

namespace {

struct Drive {
    uint8_t number;
    Drive() : number(dos::get_default_drive()) {}
};

Drive drive;

} // namespace

void program_entry() { dos::end_program(drive.number); }
