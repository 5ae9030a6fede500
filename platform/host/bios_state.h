// The parts of the BIOS data area that outlive a run, the serial-port table and the
// inter-application communication area: loaded from their state file on first touch and written
// back when the program ends.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

// Tells whether the byte at 0040:offset is one that outlives a run.
bool is_lasting_bios_byte(uint16_t offset);
void load_persistent_bios_area();
void store_persistent_bios_area();

// The folder of the state file that those words live in, as the environment names it: the
// runtime directory, or the user's own folder under the temporary directory. Nothing is made,
// opened or checked.
size_t state_directory(char* path, size_t size);

} // namespace host
