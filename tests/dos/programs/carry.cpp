// CARRY.COM: asks the backend under test for the country record with the carry set right before
// the call, and writes "filled" or "refused". Under MSDOS200.COM, which leaves the caller's carry
// as it was, "refused" means that the backend read a carry it did not clear. It links the
// backend's DOS calls, so each build makes its own.
#include "dos_services.h"

#if defined(__WATCOMC__)
void set_carry();
#pragma aux set_carry = "stc"
#else
inline void set_carry() { asm volatile("stc"); }
#endif

namespace {

dos::CountryInfo info;

} // namespace

void program_entry() {
    set_carry();
    const bool filled = dos::get_country_info(info);
    dos::display_string(filled ? "filled\r\n$" : "refused\r\n$");
    dos::terminate_program();
}
