// The COM port table of the simulated BIOS, as it reads at power-on.
#include "machine.h"

namespace host {

void load_persistent_bios_area() {
    memory().write_word(bios_data_segment, 0x0000, 0x03F8);
    memory().write_word(bios_data_segment, 0x0002, 0x02F8);
}

void store_persistent_bios_area() {}

} // namespace host
