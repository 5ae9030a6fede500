// CO40.COM: sets BIOS video mode 1, the colour text mode of 40 columns and 25 rows, through
// INT 10h/AH=00h, so that a test sees what a program writes to a screen of 40 columns.
#include "helper.h"

namespace {

constexpr uint16_t set_mode_40_columns = 0x0001;

} // namespace

void helper_main() {
    asm volatile("int $0x10" : : "a"(set_mode_40_columns) : "bx", "cx", "dx", "si", "di", "memory");
}
