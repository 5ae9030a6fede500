// The words of the BIOS data area that outlive a run, the COM port table and its save area: loaded
// from their state file on first touch and written back when the program ends.
#pragma once

#include <cstddef>

namespace host {

void load_persistent_bios_area();
void store_persistent_bios_area();

// The folder of the state file that those words live in, as the environment names it: the
// runtime directory, or the user's own folder under the temporary directory. Nothing is made,
// opened or checked.
size_t state_directory(char* path, size_t size);

} // namespace host
