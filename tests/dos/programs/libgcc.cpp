// Must not link: 64-bit division is a libgcc helper call, and libgcc is not linked.
#include "dos_services.h"

namespace {
volatile uint64_t dividend = 1000000000000;
volatile uint64_t divisor = 7;
} // namespace

void program_entry() { dos::end_program(static_cast<uint8_t>(dividend / divisor)); }
